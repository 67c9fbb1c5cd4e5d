#pragma once

#include <QObject>
#include <QString>

#include "CGeoLocationData.h"

class QNetworkAccessManager;
class QNetworkReply;

// Asks the geo-IP service once where the device's public address is. Every finished lookup,
// a failed or timed-out one included, ends in exactly one locationDataReady.
class CGeoIPFetcher : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultTimeoutMsec = 10000;

  // kBaseUrl: the service's origin; the request goes to its "/json/".
  explicit CGeoIPFetcher(const QString& kBaseUrl, int timeoutMsec = kDefaultTimeoutMsec,
                         QObject* parent = nullptr);

  void fetchGeoLocation();

 signals:
  void locationDataReady(CGeoLocationData data);

 private slots:
  void onGeoIpReplyFinished(QNetworkReply* reply);

 private:
  QString mBaseUrl;
  int mTimeoutMsec;
  QNetworkAccessManager* mNetwork;
};
