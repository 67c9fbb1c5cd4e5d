/*
 * Makes one GET to the geo-IP service's /json/ and turns the reply into a CGeoLocationData for
 * locationDataReady. A parsed object with an ip key gives validity 1 with its fields copied. Any
 * other outcome gives the default value, with validity 0.
 */
#include "CGeoIPFetcher.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr const char* kTag = "[ GA4 ][ CGeoIPFetcher ]";
}

CGeoIPFetcher::CGeoIPFetcher(const QString& kBaseUrl, int timeoutMsec, QObject* parent)
    : QObject(parent), mBaseUrl(kBaseUrl), mTimeoutMsec(timeoutMsec),
      mNetwork(new QNetworkAccessManager(this)) {
  CGeoLocationData::registerMetaType();
  // Every reply of this private manager arrives here, and fetchGeoLocation makes its only
  // requests, so each call leads to one signal.
  connect(mNetwork, &QNetworkAccessManager::finished, this, &CGeoIPFetcher::onGeoIpReplyFinished);
}

void CGeoIPFetcher::fetchGeoLocation() {
  const QUrl kUrl(mBaseUrl + QStringLiteral("/json/"));
  QNetworkRequest request(kUrl);
  // Without a limit a silent service would hold every event of the run back for ever; a
  // lookup that runs out of time counts as failed.
  request.setTransferTimeout(mTimeoutMsec);
  qDebug() << "[" << "CGeoIPFetcher::fetchGeoLocation" << "]" << kTag
           << "Fetching GeoIP data from:" << kUrl.toString();
  mNetwork->get(request);
}

void CGeoIPFetcher::onGeoIpReplyFinished(QNetworkReply* reply) {
  constexpr const char* kFunction = "CGeoIPFetcher::onGeoIpReplyFinished";
  // Deferred deletion keeps the reply readable on every branch below, and frees it once control
  // returns to the event loop.
  reply->deleteLater();
  CGeoLocationData data;

  if (reply->error() != QNetworkReply::NoError) {
    qDebug() << "[" << kFunction << "]" << kTag << "Network Error:" << reply->errorString();
  } else {
    const QJsonDocument kDocument = QJsonDocument::fromJson(reply->readAll());
    const QJsonObject kObject = kDocument.object();
    // For a body that is not a JSON object, object() gives an empty object, so the document itself
    // decides this branch.
    if (!kDocument.isObject()) {
      qDebug() << "[" << kFunction << "]" << kTag << "JSON Parse Error";
    } else if (kObject.value(QStringLiteral("error")).toBool(false)) {
      qDebug() << "[" << kFunction << "]" << kTag << "GeoIP service error:"
               << kObject.value(QStringLiteral("reason")).toString() << "-"
               << kObject.value(QStringLiteral("message")).toString();
    } else if (kObject.contains(QStringLiteral("ip"))) {
      // An ip key alone makes the answer valid. Missing country, region or city keys become empty
      // strings, which the tracker sends unchanged.
      data.validity = 1;
      data.ip = kObject.value(QStringLiteral("ip")).toString();
      data.countryCode = kObject.value(QStringLiteral("country_code")).toString();
      data.country = kObject.value(QStringLiteral("country")).toString();
      data.countryName = kObject.value(QStringLiteral("country_name")).toString();
      data.region = kObject.value(QStringLiteral("region")).toString();
      data.city = kObject.value(QStringLiteral("city")).toString();
      qDebug() << "[" << kFunction << "]" << kTag << "GeoIP Success:" << data.countryCode;
    } else {
      qDebug() << "[" << kFunction << "]" << kTag << "Unknown Response Structure";
    }
  }
  // Emitted on every path of this slot, so the tracker stops queueing after one finished lookup.
  emit locationDataReady(data);
}
