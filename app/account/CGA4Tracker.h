#pragma once

#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "CDeviceIdGenerator.h"
#include "CGeoLocationData.h"

class CGeoIPFetcher;
class CSystemRegionInfo;
class QNetworkAccessManager;

// The one sender of usage events to the collection service. Holds every event back until the
// geo-IP lookup has answered, then posts each as one JSON document. Lives on the GUI thread
// and is not locked: sendCustomEvent, setAppVersion and the geo-IP answer run there only.
class CGA4Tracker : public QObject {
  Q_OBJECT
  Q_CLASSINFO("QML.Element", "ga4")
  Q_CLASSINFO("QML.Singleton", "true")
  Q_PROPERTY(QString osVersion READ osVersion CONSTANT)
  Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
  Q_PROPERTY(QString undefinedValue READ undefinedValue CONSTANT)
  Q_PROPERTY(int CLICKED READ clicked CONSTANT)
  Q_PROPERTY(int NOT_CLICKED READ notClicked CONSTANT)

 public:
  // Where the tracker reaches its services and the machine; tests replace the parts.
  struct Options {
    QString collectionBaseUrl;  // events go to its "/mp/collect"
    QString geoIpBaseUrl;       // the lookup asks its "/json/"
    int geoIpTimeoutMsec = 10000;
    // The interfaces the device id is made from; empty: the machine's own.
    std::function<QList<CDeviceIdGenerator::Interface>()> interfaces;
    // Empty: the operating system's own.
    std::shared_ptr<CSystemRegionInfo> region;

    // The hosts of CAnalyticsSettings::fromEnvironment with everything else the machine's.
    static Options fromSettings();
  };

  static constexpr int kEngagementTimeMsec = 45000;
  static constexpr int kClicked = 1;
  static constexpr int kNotClicked = 0;
  static inline const QString kUnknownUser = QStringLiteral("Unknown User");

  // The process-wide tracker, made on the first call with these values and the settings' hosts;
  // later calls ignore their arguments. The first call comes from start-up on the GUI thread.
  static CGA4Tracker* instance(const QString& kApplicationName, const QString& kMeasurementId,
                               const QString& kApiSecret, const QString& kSessionStartEventName);

  // Starts the one geo-IP lookup of the tracker's life.
  CGA4Tracker(const QString& kApplicationName, const QString& kMeasurementId,
              const QString& kApiSecret, const QString& kSessionStartEventName,
              const Options& kOptions, QObject* parent = nullptr);
  ~CGA4Tracker() override;

  // True when the event was queued or handed to the network; false when it was refused.
  Q_INVOKABLE bool sendCustomEvent(const QString& eventName, const QVariantMap& params);
  Q_INVOKABLE QString convertToRegexPatternAppVersion(const QString& input);
  Q_INVOKABLE QString convertToRegexPatternCommon(const QString& input);

  void setAppVersion(const QString& kVersion);

  QString osVersion() const { return mOsVersion; }
  QString appVersion() const { return mAppVersion; }
  QString undefinedValue() const { return QString(); }
  int clicked() const { return kClicked; }
  int notClicked() const { return kNotClicked; }

  QString clientId() const { return mClientId; }
  qint64 sessionId() const { return mSessionId; }
  bool isLocationResolved() const { return mLocationResolved; }

  // A location with validity -1 from the operating system's region, locale and time zone.
  CGeoLocationData fallbackLocation() const;
  // The same from given facts: the nation code, else the locale's territory, else "Unknown";
  // region and city are the first two parts of the time-zone id ("Unknown" when missing).
  static CGeoLocationData buildFallbackLocation(const QString& kNationCode, const QString& kLocaleName,
                                                const QString& kTimeZoneId);
  // The user id sent: USERNAME, else USER, else "Unknown User"; trimmed.
  static QString userId();

 signals:
  void customEventFinished(QString eventName, bool success, QString message);

 private slots:
  void handleGeoLocationReady(CGeoLocationData data);

 private:
  struct PendingEvent {
    QString name;
    QVariantMap params;
  };

  void logJsonToFile(const QJsonDocument& kPayload);
  // Error texts of the network layer may quote the request address, which carries the
  // measurement ID and the API secret; neither may reach the log.
  QString withoutCredentials(QString text) const;

  QString mApplicationName;
  QString mClientId;
  QString mMeasurementId;
  QString mApiSecret;
  QString mSessionStartEventName;
  QString mCollectionBaseUrl;
  QString mOsVersion;
  QString mAppVersion;
  std::shared_ptr<CSystemRegionInfo> mRegion;
  QNetworkAccessManager* mNetwork;
  CGeoIPFetcher* mGeoIpFetcher;
  CGeoLocationData mLocation;
  qint64 mSessionId;
  bool mSessionStarted = false;
  QList<PendingEvent> mPendingEvents;
  bool mLocationResolved = false;
};
