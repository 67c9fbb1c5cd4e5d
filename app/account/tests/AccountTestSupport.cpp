/*
 * Helpers for the analytics tests. AnalyticsServers pairs a loopback collector with a loopback
 * geo-IP service and builds trackers aimed at both. The free functions convert text and pick the
 * first event out of a posted document.
 */
#include "AccountTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

QString toQString(const std::string& kText) { return QString::fromStdString(kText); }

AnalyticsServers::AnalyticsServers() {
  // The collector accepts every post with 204 and an empty body.
  collector.Set("/mp/collect", testsupport::HttpReply::Text(204, ""));
}

void AnalyticsServers::answerGeoIpWithTaipei() {
  geoIp.Set("/json/", testsupport::HttpReply::Json(
                          R"({"ip":"203.0.113.7","country_code":"TW","country":"TW",)"
                          R"("country_name":"Taiwan","region":"Taipei","city":"Taipei"})"));
}

std::unique_ptr<CGA4Tracker> AnalyticsServers::makeTracker(
    QList<CDeviceIdGenerator::Interface> interfaces, int geoIpTimeoutMsec) {
  CGA4Tracker::Options options;
  options.collectionBaseUrl = toQString(collector.BaseUrl());
  options.geoIpBaseUrl = toQString(geoIp.BaseUrl());
  options.geoIpTimeoutMsec = geoIpTimeoutMsec;
  // The list is captured by value, so the tracker always sees the interfaces given here, not the
  // machine's.
  options.interfaces = [interfaces] { return interfaces; };
  options.region = region;
  return std::make_unique<CGA4Tracker>(kApplication, kMeasurementId, kApiSecret, kSessionStart,
                                       options);
}

bool AnalyticsServers::waitResolved(const CGA4Tracker& kTracker) {
  // Runs the event loop while polling, for up to 20 s; returns false on timeout.
  return QTest::qWaitFor([&] { return kTracker.isLocationResolved(); }, 20000);
}

bool AnalyticsServers::waitCollected(std::size_t count) {
  return QTest::qWaitFor([&] { return collector.RequestCount("/mp/collect") >= count; }, 20000);
}

QList<QJsonObject> AnalyticsServers::collected() const {
  QList<QJsonObject> documents;
  for (const testsupport::HttpRequest& kRequest : collector.Requests()) {
    // Requests to other paths are skipped, so only analytics posts are parsed.
    if (kRequest.path != "/mp/collect") continue;
    documents << QJsonDocument::fromJson(QByteArray::fromStdString(kRequest.body)).object();
  }
  return documents;
}

QJsonObject firstEvent(const QJsonObject& kPayload) {
  return kPayload.value(QStringLiteral("events")).toArray().at(0).toObject();
}
