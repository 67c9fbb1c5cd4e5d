/*
 * Tests the device id, the fallback location and the geo-IP fetcher. The device id is derived from
 * a list of network interfaces and an application name. The fallback location is built from
 * nation, locale and time zone. The fetcher's handling of replies is checked against a loopback
 * server. Data-driven slots give one row per rule, and each row's expected values trace that rule
 * through its inputs.
 */
#include <QSignalSpy>
#include <QTest>

#include "../../core/tests/LogCapture.h"
#include "AccountTestSupport.h"
#include "CDeviceIdGenerator.h"
#include "CGA4Tracker.h"
#include "CGeoIPFetcher.h"

using Interfaces = QList<CDeviceIdGenerator::Interface>;
// Registers the interface list with the meta-type system so QTest columns can hold it.
Q_DECLARE_METATYPE(Interfaces)

// The device id, the fallback location and the geo-IP lookup.
class IdentityTest : public QObject {
  Q_OBJECT
 private slots:
  void deviceId_data();
  void deviceId();
  void deviceIdOfThisMachineIsStable();
  void fallbackLocation_data();
  void fallbackLocation();
  void geoIpReply_data();
  void geoIpReply();
  void geoIpAsksJsonPathOnce();
};

void IdentityTest::deviceId_data() {
  QTest::addColumn<Interfaces>("interfaces");
  QTest::addColumn<QString>("application");
  QTest::addColumn<QString>("expected");

  // Known SHA-256 digests of the address text followed by the application name.
  const QString kOrbiscopeAa = QStringLiteral("f83d597ab949945363ab6abc5ef96a9e25b587d36d7c6eb74136e18ec1f1fea5");
  const QString kOrbiscope02 = QStringLiteral("e2120f199a0b8d3621eead5d23231121c07e6185ba687f65c8779bdfdc3d6c84");
  const QString kPanelAa = QStringLiteral("32eccf86474cb3210a430c1d920931ed121e5ffdb99109312451cba346eceb88");
  const QString kAa = QStringLiteral("AA:BB:CC:DD:EE:FF");
  const QString k02 = QStringLiteral("02:42:AC:11:00:02");
  const QString kLoop = QStringLiteral("00:00:00:00:00:00");

  // Interfaces read as {up, loopback, address}. The first that is up, not loopback and has an
  // address supplies the id.
  QTest::newRow("one adapter") << Interfaces{{true, false, kAa}} << "Orbiscope" << kOrbiscopeAa;
  // The same address with another application name gives another id.
  QTest::newRow("application name counts") << Interfaces{{true, false, kAa}} << "Panel" << kPanelAa;
  QTest::newRow("first usable wins") << Interfaces{{true, false, k02}, {true, false, kAa}}
                                     << "Orbiscope" << kOrbiscope02;
  QTest::newRow("loopback skipped") << Interfaces{{true, true, kLoop}, {true, false, k02}}
                                    << "Orbiscope" << kOrbiscope02;
  QTest::newRow("down skipped") << Interfaces{{false, false, k02}, {true, false, kAa}} << "Orbiscope"
                                << kOrbiscopeAa;
  QTest::newRow("empty address skipped") << Interfaces{{true, false, QString()}, {true, false, kAa}}
                                         << "Orbiscope" << kOrbiscopeAa;
  // With no usable interface the id is the unknown-device text, not a digest.
  QTest::newRow("only adapter down") << Interfaces{{true, true, kLoop}, {false, false, kAa}}
                                     << "Orbiscope" << "unknown-device";
  QTest::newRow("no interfaces") << Interfaces{} << "Orbiscope" << "unknown-device";
}

void IdentityTest::deviceId() {
  QFETCH(Interfaces, interfaces);
  QFETCH(QString, application);
  QFETCH(QString, expected);
  QCOMPARE(CDeviceIdGenerator::generateFrom(interfaces, application), expected);
}

void IdentityTest::deviceIdOfThisMachineIsStable() {
  // Uses this machine's real interfaces, so either form is accepted, but two calls must agree.
  const QString kFirst = CDeviceIdGenerator::instance()->generate(QStringLiteral("Orbiscope"));
  QCOMPARE(CDeviceIdGenerator::instance()->generate(QStringLiteral("Orbiscope")), kFirst);
  const bool kWellFormed = kFirst == CDeviceIdGenerator::kUnknownDevice ||
                           QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(kFirst).hasMatch();
  QVERIFY2(kWellFormed, qPrintable(kFirst));
}

void IdentityTest::fallbackLocation_data() {
  QTest::addColumn<QString>("nation");
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("timeZone");
  QTest::addColumn<QString>("country");
  QTest::addColumn<QString>("region");
  QTest::addColumn<QString>("city");

  // The country comes from the nation code when set, else from the locale's part after the first
  // "_". Region and city are the first two "/" parts of the time zone, with "Unknown" where a part
  // is missing.
  QTest::newRow("locale territory") << "" << "en_US" << "America/New_York" << "US" << "America" << "New_York";
  QTest::newRow("nation before locale") << "TW" << "en_US" << "Asia/Taipei" << "TW" << "Asia" << "Taipei";
  QTest::newRow("script part ignored") << "" << "sr_RS_Latn" << "Europe/Belgrade" << "RS" << "Europe" << "Belgrade";
  // "C" has no territory. "UTC" has one part, which goes to city, leaving region Unknown.
  QTest::newRow("no territory") << "" << "C" << "UTC" << "Unknown" << "Unknown" << "UTC";
  // A third time-zone part is dropped, so the city is "Argentina", not "Buenos_Aires".
  QTest::newRow("three parts") << "" << "es_AR" << "America/Argentina/Buenos_Aires" << "AR" << "America"
                               << "Argentina";
  QTest::newRow("no time zone") << "" << "fr_FR" << "" << "FR" << "Unknown" << "Unknown";
  // Empty parts count as missing: "fr_" gives no country and "/Paris" no region.
  QTest::newRow("empty first part") << "" << "fr_" << "/Paris" << "Unknown" << "Unknown" << "Paris";
}

void IdentityTest::fallbackLocation() {
  QFETCH(QString, nation);
  QFETCH(QString, locale);
  QFETCH(QString, timeZone);
  QFETCH(QString, country);
  QFETCH(QString, region);
  QFETCH(QString, city);

  const CGeoLocationData kLocation = CGA4Tracker::buildFallbackLocation(nation, locale, timeZone);
  // Validity -1 marks a location built locally, against 1 and 0 for a geo-IP success or failure.
  QCOMPARE(kLocation.validity, -1);
  QCOMPARE(kLocation.countryCode, country);
  QCOMPARE(kLocation.region, region);
  QCOMPARE(kLocation.city, city);
  // Only the fields the system can supply are filled; the address and country names stay empty.
  QVERIFY(kLocation.ip.isEmpty() && kLocation.country.isEmpty() && kLocation.countryName.isEmpty());
}

void IdentityTest::geoIpReply_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("body");
  QTest::addColumn<bool>("stall");
  QTest::addColumn<int>("validity");
  QTest::addColumn<QString>("countryCode");
  QTest::addColumn<QString>("city");
  QTest::addColumn<QString>("logLine");

  QTest::newRow("success")
      << 200 << R"({"ip":"203.0.113.7","country_code":"TW","region":"Taipei","city":"Taipei"})" << false
      << 1 << "TW" << "Taipei" << "GeoIP Success: \"TW\"";
  // An explicit error:false does not decide success; the ip member does.
  QTest::newRow("error false is judged by ip")
      << 200 << R"({"error":false,"ip":"198.51.100.1","country_code":"NZ","city":"Nelson"})" << false << 1
      << "NZ" << "Nelson" << "GeoIP Success: \"NZ\"";
  // A non-string country code reads as empty, while the answer still counts as a success.
  QTest::newRow("member of wrong type is empty")
      << 200 << R"({"ip":"198.51.100.1","country_code":7,"city":"Nelson"})" << false << 1 << ""
      << "Nelson" << "GeoIP Success: \"\"";
  QTest::newRow("service error")
      << 200 << R"({"error":true,"reason":"RateLimited","message":"Too many requests"})" << false << 0
      << "" << "" << "\"RateLimited\" - \"Too many requests\"";
  // A JSON array is treated like unparsable text.
  QTest::newRow("array") << 200 << R"([{"ip":"203.0.113.7"}])" << false << 0 << "" << ""
                         << "JSON Parse Error";
  QTest::newRow("not json") << 200 << "<html>busy</html>" << false << 0 << "" << "" << "JSON Parse Error";
  // An object without ip is rejected even when it has a country.
  QTest::newRow("no ip") << 200 << R"({"country_code":"TW"})" << false << 0 << "" << ""
                         << "Unknown Response Structure";
  QTest::newRow("http error") << 503 << "" << false << 0 << "" << "" << "Network Error:";
  // A stalled reply times out and is reported like an HTTP error.
  QTest::newRow("no answer") << 200 << R"({"ip":"203.0.113.7"})" << true << 0 << "" << ""
                             << "Network Error:";
}

void IdentityTest::geoIpReply() {
  QFETCH(int, status);
  QFETCH(QString, body);
  QFETCH(bool, stall);
  QFETCH(int, validity);
  QFETCH(QString, countryCode);
  QFETCH(QString, city);
  QFETCH(QString, logLine);

  testsupport::LoopbackHttpServer server;
  testsupport::HttpReply reply = testsupport::HttpReply::Json(body.toStdString(), status);
  if (stall) reply.stallAfter = 0;
  server.Set("/json/", reply);

  LogCapture log;
  // The stalled row gets a 300 ms limit so the fetcher gives up well inside the 20 s wait; the
  // other rows get 10 s.
  CGeoIPFetcher fetcher(toQString(server.BaseUrl()), stall ? 300 : 10000);
  QSignalSpy ready(&fetcher, &CGeoIPFetcher::locationDataReady);
  fetcher.fetchGeoLocation();
  QVERIFY(ready.wait(20000));
  // An extra event-loop pass lets a second emission show up before the count is checked.
  QCoreApplication::processEvents();
  QCOMPARE(ready.count(), 1);

  const auto kData = ready.at(0).at(0).value<CGeoLocationData>();
  QCOMPARE(kData.validity, validity);
  QCOMPARE(kData.countryCode, countryCode);
  QCOMPARE(kData.city, city);
  // On failure the address and region are empty too, so no partial data comes through.
  if (validity == 0) QVERIFY(kData.ip.isEmpty() && kData.region.isEmpty());
  // The log must carry the fetcher's prefix and the row's line; on failure all captured lines are
  // printed.
  QVERIFY2(log.contains(QStringLiteral("[ GA4 ][ CGeoIPFetcher ] ")) && log.contains(logLine),
           qPrintable(log.lines().join(QLatin1Char('\n'))));
}

void IdentityTest::geoIpAsksJsonPathOnce() {
  testsupport::LoopbackHttpServer server;
  server.Set("/json/", testsupport::HttpReply::Json(R"({"ip":"203.0.113.7"})"));
  CGeoIPFetcher fetcher(toQString(server.BaseUrl()));
  QSignalSpy ready(&fetcher, &CGeoIPFetcher::locationDataReady);
  fetcher.fetchGeoLocation();
  QVERIFY(ready.wait(20000));

  const auto kRequests = server.Requests();
  // Expects one GET to /json/ under the base URL and no second request.
  QCOMPARE(kRequests.size(), std::size_t{1});
  QCOMPARE(toQString(kRequests.at(0).method), QStringLiteral("GET"));
  QCOMPARE(toQString(kRequests.at(0).target), QStringLiteral("/json/"));
}

QTEST_GUILESS_MAIN(IdentityTest)
#include "IdentityTest.moc"
