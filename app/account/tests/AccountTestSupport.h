#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "CDeviceIdGenerator.h"
#include "CGA4Tracker.h"
#include "CSystemRegionInfo.h"
#include "testsupport/LoopbackHttpServer.h"

// The operating system's region facts as a test sets them.
class FixedRegionInfo : public CSystemRegionInfo {
 public:
  FixedRegionInfo(QString nation, QString locale, QString timeZone)
      : mNation(std::move(nation)), mLocale(std::move(locale)), mTimeZone(std::move(timeZone)) {}
  QString userNationCode() override { return mNation; }
  QString systemLocaleName() override { return mLocale; }
  QString systemTimeZoneId() override { return mTimeZone; }

 private:
  QString mNation, mLocale, mTimeZone;
};

QString toQString(const std::string& kText);

// A loopback collector and geo-IP service, and trackers that use them.
class AnalyticsServers {
 public:
  static inline const QString kApplication = QStringLiteral("Orbiscope");
  static inline const QString kMeasurementId = QStringLiteral("G-TEST123456");
  static inline const QString kApiSecret = QStringLiteral("Zx9-secret_Value0123456");
  static inline const QString kSessionStart = QStringLiteral("orbis_use_version");
  static inline const QString kMac = QStringLiteral("AA:BB:CC:DD:EE:FF");

  AnalyticsServers();

  // A geo-IP answer naming Taipei, TW.
  void answerGeoIpWithTaipei();

  std::unique_ptr<CGA4Tracker> makeTracker(
      QList<CDeviceIdGenerator::Interface> interfaces = {{true, false, kMac}},
      int geoIpTimeoutMsec = 10000);
  // Waits for the tracker's geo-IP lookup to be answered.
  static bool waitResolved(const CGA4Tracker& kTracker);
  // Waits for kCount posts to the collector.
  bool waitCollected(std::size_t count);
  // The JSON documents posted to the collector, in arrival order.
  QList<QJsonObject> collected() const;

  testsupport::LoopbackHttpServer collector;
  testsupport::LoopbackHttpServer geoIp;
  std::shared_ptr<FixedRegionInfo> region =
      std::make_shared<FixedRegionInfo>(QString(), QStringLiteral("de_AT"), QStringLiteral("Europe/Vienna"));
};

// The first event of a posted document.
QJsonObject firstEvent(const QJsonObject& kPayload);
