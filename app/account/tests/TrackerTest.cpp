/*
 * Tests CGA4Tracker against loopback collector and geo-IP servers built by AnalyticsServers, and
 * checks what was posted both in the captured log and in the collector's recorded requests. The
 * anonymous-namespace helpers read payloads back from log lines, list JSON member names with their
 * depth, count matching lines, and restore environment variables. Each test builds its own
 * servers, LogCapture and tracker. Events sent before geo-IP resolution are queued, and events
 * sent after it post directly, so most tests wait for resolution first. Data-driven tests pair a
 * _data slot with QFETCH.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "../../core/tests/LogCapture.h"
#include "AccountTestSupport.h"
#include "CAnalyticsSettings.h"
#include "CGA4Tracker.h"

namespace {
// The payloads the tracker logged, in the order it posted them.
QList<QJsonObject> loggedPayloads(const LogCapture& kLog) {
  QList<QJsonObject> payloads;
  for (const QString& kLine : kLog.lines()) {
    // Only lines carrying the payload marker count, and the JSON must follow that marker, starting
    // at the first brace on the line.
    if (!kLine.contains(QStringLiteral("[ GA4 ] Payload       :\n:"))) continue;
    // An unparsable tail gives a null document whose object() is empty, so a broken line still
    // adds an empty entry rather than failing here.
    payloads << QJsonDocument::fromJson(kLine.mid(kLine.indexOf(QLatin1Char('{'))).toUtf8()).object();
  }
  return payloads;
}

// Member names of a JSON text in the order they stand, each with its nesting depth.
QStringList memberOrder(const QString& kText) {
  QStringList members;
  // Expects indented JSON with one member per line. Group 1 is the leading spaces and group 2 the
  // name, so a line of eight spaces then "city": "x" yields "8:city". Lines that only open array
  // elements have no name and are skipped. The expression is static so it is compiled once.
  static const QRegularExpression kMember(QStringLiteral("^( *)\"([^\"]+)\": "));
  for (const QString& kLine : kText.split(QLatin1Char('\n'))) {
    const auto kMatch = kMember.match(kLine);
    if (kMatch.hasMatch()) members << QStringLiteral("%1:%2").arg(kMatch.capturedLength(1)).arg(kMatch.captured(2));
  }
  return members;
}

// Counts lines, not occurrences, so a line holding the text twice adds one.
int linesContaining(const LogCapture& kLog, const QString& kText) {
  int count = 0;
  for (const QString& kLine : kLog.lines()) count += kLine.contains(kText) ? 1 : 0;
  return count;
}

// Records at construction whether the variable existed and what its value was, and restores
// exactly that on destruction, unsetting the variable if it was absent. mName is kept as a bare
// pointer, so the name must outlive the guard, as string literals do.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* kName)
      : mName(kName), mWasSet(qEnvironmentVariableIsSet(kName)), mValue(qgetenv(kName)) {}
  ~EnvironmentGuard() { mWasSet ? qputenv(mName, mValue) : qunsetenv(mName); }
  // kSet false unsets the variable and ignores kValue. kSet true with an empty kValue sets the
  // variable to empty, which is a different case from unset in the userId and settings tests.
  void set(const QString& kValue, bool kSet) { kSet ? qputenv(mName, kValue.toUtf8()) : qunsetenv(mName); }

 private:
  const char* mName;
  bool mWasSet;
  QByteArray mValue;
};
}  // namespace

// The tracker against a loopback collector and geo-IP service.
class TrackerTest : public QObject {
  Q_OBJECT
 private slots:
  void queuedEventsGoOutInOrderAfterGeoIpWithOneSession();
  void payloadMembersAreSortedAndAddressed();
  void sessionStartOnlyOnFirstMatchingEvent();
  void failedLookupSendsFallbackLocation_data();
  void failedLookupSendsFallbackLocation();
  void invalidParametersRefuseEvent_data();
  void invalidParametersRefuseEvent();
  void unknownDeviceRefusesEverything();
  void userId_data();
  void userId();
  void resultIsReportedWithoutSecret_data();
  void resultIsReportedWithoutSecret();
  void appVersionPattern_data();
  void appVersionPattern();
  void commonPattern_data();
  void commonPattern();
  void settingsFromEnvironment();
};

// The geo-IP reply is held (stallAfter 0), so every event sent before release must queue. After
// release the three flush in send order, share one session, and only the first carries
// session_start even though the third has the same name.
void TrackerTest::queuedEventsGoOutInOrderAfterGeoIpWithOneSession() {
  AnalyticsServers servers;
  testsupport::HttpReply held = testsupport::HttpReply::Json(
      R"({"ip":"203.0.113.7","country_code":"TW","region":"Taipei","city":"Taipei"})");
  held.stallAfter = 0;
  servers.geoIp.Set("/json/", held);

  LogCapture log;
  auto tracker = servers.makeTracker();
  // Waits until the server actually holds the tracker's lookup, so the sends below surely happen
  // before resolution. 20000 ms bounds the wait.
  QVERIFY(QTest::qWaitFor([&] { return servers.geoIp.StalledCount() == 1; }, 20000));

  const QStringList kNames{QStringLiteral("orbis_use_version"), QStringLiteral("app_open"),
                           QStringLiteral("orbis_use_version")};
  for (int i = 0; i < kNames.size(); ++i) {
    QVERIFY(tracker->sendCustomEvent(kNames.at(i), {{QStringLiteral("order"), i}}));
  }
  // Lets pending events run once, so that a premature post would already show in the collector
  // count.
  QCoreApplication::processEvents();
  QCOMPARE(linesContaining(log, QStringLiteral("Event queued (waiting for GeoIP):")), 3);
  QCOMPARE(servers.collector.RequestCount("/mp/collect"), std::size_t{0});
  QVERIFY(loggedPayloads(log).isEmpty());

  servers.geoIp.ReleaseStalls();
  QVERIFY(servers.waitCollected(3));
  QVERIFY(log.contains(QStringLiteral("[ GA4 ] Flushing 3 queued events...")));

  const QList<QJsonObject> kPosted = loggedPayloads(log);
  QCOMPARE(kPosted.size(), 3);
  for (int i = 0; i < kPosted.size(); ++i) {
    const QJsonObject kEvent = firstEvent(kPosted.at(i));
    const QJsonObject kParams = kEvent.value(QStringLiteral("params")).toObject();
    QCOMPARE(kEvent.value(QStringLiteral("name")).toString(), kNames.at(i));
    QCOMPARE(kParams.value(QStringLiteral("order")).toInt(-1), i);
    QCOMPARE(kParams.value(QStringLiteral("session_id")).toInteger(), tracker->sessionId());
    // Index 2 is orbis_use_version again but must not start a second session.
    QCOMPARE(kParams.contains(QStringLiteral("session_start")), i == 0);
    const QJsonObject kWhere = kPosted.at(i).value(QStringLiteral("user_location")).toObject();
    QCOMPARE(kWhere.value(QStringLiteral("country_id")).toString(), QStringLiteral("TW"));
    QCOMPARE(kWhere.value(QStringLiteral("city")).toString(), QStringLiteral("Taipei"));
  }
  QVERIFY(tracker->sessionId() > 0);
  // What reached the collector is what was logged.
  QList<QJsonObject> received = servers.collected();
  // removeOne consumes one match per payload, so three logged payloads need three distinct
  // received ones. The order at the collector is not compared.
  for (const QJsonObject& kPayload : kPosted) {
    QVERIFY(received.removeOne(kPayload));
  }
}

// USERNAME is padded with blanks to show that user_id is trimmed. The caller's session_id string
// must be replaced by the tracker's numeric id, and engagement_time_msec added, while the caller's
// date param stays.
void TrackerTest::payloadMembersAreSortedAndAddressed() {
  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  EnvironmentGuard userName("USERNAME");
  userName.set(QStringLiteral("  alice "), true);
  auto tracker = servers.makeTracker();
  QVERIFY(AnalyticsServers::waitResolved(*tracker));

  QVERIFY(tracker->sendCustomEvent(QStringLiteral("app_open"),
                                   {{QStringLiteral("app_name"), QStringLiteral("Editor")},
                                    {QStringLiteral("Zeta"), 3},
                                    {QStringLiteral("OS_version"), tracker->osVersion()},
                                    {QStringLiteral("session_id"), QStringLiteral("caller")},
                                    {QStringLiteral("date"), QStringLiteral("2026-01-02")}}));
  QVERIFY(servers.waitCollected(1));
  const testsupport::HttpRequest kRequest = servers.collector.Requests().back();
  const QString kBody = toQString(kRequest.body);

  // Members are sorted by code point at each level, so OS_version and Zeta come before app_name.
  // Depth is the indentation: 4 for top-level members, 8 for user_location members, 12 inside the
  // event object (the array adds a level) and 16 for params.
  const QStringList kExpected{
      "4:client_id",   "4:events",       "12:name",   "12:params",       "16:OS_version",
      "16:Zeta",       "16:app_name",    "16:date",   "16:engagement_time_msec",
      "16:session_id", "4:user_id",      "4:user_location", "8:city",    "8:country_id",
      "8:region_id"};
  QCOMPARE(memberOrder(kBody), kExpected);

  const QJsonObject kPayload = QJsonDocument::fromJson(kBody.toUtf8()).object();
  // client_id is derived from the same device entry and application that makeTracker uses.
  QCOMPARE(kPayload.value(QStringLiteral("client_id")).toString(),
           CDeviceIdGenerator::generateFrom({{true, false, AnalyticsServers::kMac}},
                                            AnalyticsServers::kApplication));
  QCOMPARE(kPayload.value(QStringLiteral("user_id")).toString(), QStringLiteral("alice"));
  const QJsonObject kParams = firstEvent(kPayload).value(QStringLiteral("params")).toObject();
  QCOMPARE(kParams.value(QStringLiteral("session_id")).toInteger(), tracker->sessionId());
  QCOMPARE(kParams.value(QStringLiteral("engagement_time_msec")).toInt(), 45000);
  QCOMPARE(kParams.value(QStringLiteral("Zeta")).toInt(), 3);
  const QJsonObject kWhere = kPayload.value(QStringLiteral("user_location")).toObject();
  QCOMPARE(kWhere.value(QStringLiteral("region_id")).toString(), QStringLiteral("Taipei"));

  QCOMPARE(toQString(kRequest.method), QStringLiteral("POST"));
  // The measurement id and API secret travel in the query string, in this order.
  QCOMPARE(toQString(kRequest.query),
           QStringLiteral("measurement_id=%1&api_secret=%2")
               .arg(AnalyticsServers::kMeasurementId, AnalyticsServers::kApiSecret));
  QCOMPARE(toQString(kRequest.Header("Content-Type")), QStringLiteral("application/json"));
}

// Only an exact, case-sensitive name match gets session_start, and only once. Orbis_Use_Version at
// index 1 does not count, index 2 gets it, index 3 does not, and app_open never does.
void TrackerTest::sessionStartOnlyOnFirstMatchingEvent() {
  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  LogCapture log;
  auto tracker = servers.makeTracker();
  QVERIFY(AnalyticsServers::waitResolved(*tracker));

  const QStringList kNames{"app_open", "Orbis_Use_Version", "orbis_use_version", "orbis_use_version"};
  for (const QString& kName : kNames) QVERIFY(tracker->sendCustomEvent(kName, {{"n", kName}}));
  QVERIFY(servers.waitCollected(kNames.size()));

  const QList<QJsonObject> kPosted = loggedPayloads(log);
  QCOMPARE(kPosted.size(), kNames.size());
  for (int i = 0; i < kPosted.size(); ++i) {
    const QJsonObject kParams = firstEvent(kPosted.at(i)).value(QStringLiteral("params")).toObject();
    // toInt(0) treats an absent member as 0, so absent and 0 compare the same.
    QCOMPARE(kParams.value(QStringLiteral("session_start")).toInt(0), i == 2 ? 1 : 0);
  }
}

// Three ways the lookup can fail: an error body with status 200, an HTTP 500, and a reply that is
// held and never released.
void TrackerTest::failedLookupSendsFallbackLocation_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("body");
  QTest::addColumn<bool>("stall");

  QTest::newRow("service error") << 200 << R"({"error":true,"reason":"RateLimited","message":"x"})" << false;
  QTest::newRow("http error") << 500 << "" << false;
  QTest::newRow("no answer") << 200 << R"({"ip":"203.0.113.7"})" << true;
}

void TrackerTest::failedLookupSendsFallbackLocation() {
  QFETCH(int, status);
  QFETCH(QString, body);
  QFETCH(bool, stall);

  AnalyticsServers servers;
  testsupport::HttpReply reply = testsupport::HttpReply::Json(body.toStdString(), status);
  // In the stalled row the reply never comes, so resolution can only come from the tracker ending
  // the lookup on its own.
  if (stall) reply.stallAfter = 0;
  servers.geoIp.Set("/json/", reply);

  LogCapture log;
  auto tracker = servers.makeTracker({{true, false, AnalyticsServers::kMac}}, 300);
  // This event goes out before resolution and the next one after it, so both the queued path and
  // the direct path must carry the fallback location.
  QVERIFY(tracker->sendCustomEvent(QStringLiteral("queued"), {}));
  QVERIFY(AnalyticsServers::waitResolved(*tracker));
  QVERIFY(tracker->sendCustomEvent(QStringLiteral("direct"), {}));
  QVERIFY(servers.waitCollected(2));
  QVERIFY(log.contains(QStringLiteral("[ GA4 ] GeoIP Lookup Failed.")));

  const QList<QJsonObject> kPosted = loggedPayloads(log);
  QCOMPARE(kPosted.size(), 2);
  for (const QJsonObject& kPayload : kPosted) {
    const QJsonObject kWhere = kPayload.value(QStringLiteral("user_location")).toObject();
    QCOMPARE(kWhere.value(QStringLiteral("country_id")).toString(), QStringLiteral("AT"));
    QCOMPARE(kWhere.value(QStringLiteral("region_id")).toString(), QStringLiteral("Europe"));
    QCOMPARE(kWhere.value(QStringLiteral("city")).toString(), QStringLiteral("Vienna"));
  }
}

// A null QVariant() marks a value that cannot go into JSON. QVariantMap iterates in key order, so
// the refused list reads "a, b" whatever the insertion order.
void TrackerTest::invalidParametersRefuseEvent_data() {
  QTest::addColumn<QVariantMap>("params");
  QTest::addColumn<QString>("refused");

  QTest::newRow("one") << QVariantMap{{"ok", 1}, {"k", QVariant()}} << "k";
  QTest::newRow("two in key order") << QVariantMap{{"b", QVariant()}, {"ok", "x"}, {"a", QVariant()}}
                                    << "a, b";
}

void TrackerTest::invalidParametersRefuseEvent() {
  QFETCH(QVariantMap, params);
  QFETCH(QString, refused);

  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  LogCapture log;
  auto tracker = servers.makeTracker();
  // Refused before it could be queued.
  QVERIFY(!tracker->sendCustomEvent(QStringLiteral("bad"), params));
  QVERIFY(AnalyticsServers::waitResolved(*tracker));
  // Refused again once resolved, so refusal happens in both states.
  QVERIFY(!tracker->sendCustomEvent(QStringLiteral("bad"), params));
  // Each call logs the full refused list on one line.
  QCOMPARE(linesContaining(log, QStringLiteral("sendCustomEvent: Invalid parameter(s) for JSON: ") + refused), 2);
  // endsWith shows that the list closes the line with nothing after it.
  QVERIFY(log.lines().filter(QStringLiteral("Invalid parameter(s)")).first().endsWith(refused));

  QVERIFY(tracker->sendCustomEvent(QStringLiteral("good"), {}));
  QVERIFY(servers.waitCollected(1));
  const QList<QJsonObject> kPosted = loggedPayloads(log);
  QCOMPARE(kPosted.size(), 1);
  QCOMPARE(firstEvent(kPosted.at(0)).value(QStringLiteral("name")).toString(), QStringLiteral("good"));
  // No "Event queued" line at all, so the refused event sent before resolution was never queued.
  QVERIFY(!log.contains(QStringLiteral("Event queued")));
}

void TrackerTest::unknownDeviceRefusesEverything() {
  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  LogCapture log;
  // A device entry whose first flag is false leaves no usable identifier. clientId is then
  // "unknown-device" and every event is refused before and after resolution, with nothing queued,
  // posted or flushed.
  auto tracker = servers.makeTracker({{false, false, AnalyticsServers::kMac}});
  QCOMPARE(tracker->clientId(), QStringLiteral("unknown-device"));
  QVERIFY(!tracker->sendCustomEvent(QStringLiteral("orbis_use_version"), {}));
  QVERIFY(AnalyticsServers::waitResolved(*tracker));
  QVERIFY(!tracker->sendCustomEvent(QStringLiteral("orbis_use_version"), {}));

  QCOMPARE(linesContaining(log, QStringLiteral("sendCustomEvent: Invalid client id: \"unknown-device\"")), 2);
  QVERIFY(!log.contains(QStringLiteral("Event queued")));
  QVERIFY(loggedPayloads(log).isEmpty());
  QVERIFY(!log.contains(QStringLiteral("Flushing")));
}

void TrackerTest::userId_data() {
  QTest::addColumn<QString>("userName");
  QTest::addColumn<bool>("userNameSet");
  QTest::addColumn<QString>("user");
  QTest::addColumn<bool>("userSet");
  QTest::addColumn<QString>("expected");

  // USERNAME takes precedence over USER and is trimmed. A blanks-only USERNAME gives an empty id,
  // not USER. An empty but set USERNAME falls through to USER, which is trimmed too. With both
  // unset the id is "Unknown User".
  QTest::newRow("trimmed") << " \tbob  " << true << "carol" << true << "bob";
  QTest::newRow("blanks only") << "   " << true << "carol" << true << "";
  QTest::newRow("login name") << "" << false << "carol" << true << "carol";
  QTest::newRow("empty falls to login name") << "" << true << " carol" << true << "carol";
  QTest::newRow("neither") << "" << false << "" << false << "Unknown User";
}

void TrackerTest::userId() {
  QFETCH(QString, userName);
  QFETCH(bool, userNameSet);
  QFETCH(QString, user);
  QFETCH(bool, userSet);
  QFETCH(QString, expected);

  // Both guards restore the original USERNAME and USER when the row ends, whatever the row set.
  EnvironmentGuard userNameGuard("USERNAME");
  EnvironmentGuard userGuard("USER");
  userNameGuard.set(userName, userNameSet);
  userGuard.set(user, userSet);
  QCOMPARE(CGA4Tracker::userId(), expected);
}

void TrackerTest::resultIsReportedWithoutSecret_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("body");
  QTest::addColumn<bool>("success");
  QTest::addColumn<QString>("message");

  // Failure messages are compared only up to this prefix. The error number is QNetworkReply's code
  // for the HTTP status, and the rest is network error text.
  const QString kFailed = QStringLiteral("[ GA4 ] ERROR         : GA4 event [app_open] failed. Error %1: ");
  // A success message ends with the collector's raw body, which is empty for 204.
  QTest::newRow("accepted") << 200 << "{\"ok\":1}" << true
                            << "[ GA4 ] OK            : GA4 event [app_open] sent successfully. Response: {\"ok\":1}";
  QTest::newRow("no content") << 204 << "" << true
                              << "[ GA4 ] OK            : GA4 event [app_open] sent successfully. Response: ";
  QTest::newRow("refused") << 403 << "denied" << false
                           << kFailed.arg(int(QNetworkReply::ContentAccessDenied));
  QTest::newRow("server error") << 500 << "" << false
                                << kFailed.arg(int(QNetworkReply::InternalServerError));
}

void TrackerTest::resultIsReportedWithoutSecret() {
  QFETCH(int, status);
  QFETCH(QString, body);
  QFETCH(bool, success);
  QFETCH(QString, message);

  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  servers.collector.Set("/mp/collect", testsupport::HttpReply::Text(status, body.toStdString()));
  LogCapture log;
  auto tracker = servers.makeTracker();
  QVERIFY(AnalyticsServers::waitResolved(*tracker));

  // The spy is created before sending, so the single finished signal cannot be missed. Its
  // arguments are the name, success and message.
  QSignalSpy finished(tracker.get(), &CGA4Tracker::customEventFinished);
  QVERIFY(tracker->sendCustomEvent(QStringLiteral("app_open"), {{"app_name", "Editor"}}));
  QVERIFY(finished.wait(20000));
  QCOMPARE(finished.count(), 1);
  QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("app_open"));
  QCOMPARE(finished.at(0).at(1).toBool(), success);
  const QString kMessage = finished.at(0).at(2).toString();
  QVERIFY2(success ? kMessage == message : kMessage.startsWith(message), qPrintable(kMessage));
  QVERIFY(log.contains(kMessage));
  // Neither credential reaches the log, not even inside a network error text.
  QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(AnalyticsServers::kApiSecret));
  QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(AnalyticsServers::kMeasurementId));
}

// failLines and okLines count the FAIL and OK lines one conversion writes. Bare numbers gain a v
// prefix. Only v with four numbers logs nothing, and "1.2" or five numbers log two FAIL lines.
void TrackerTest::appVersionPattern_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("failLines");
  QTest::addColumn<int>("okLines");

  QTest::newRow("three numbers") << "1.2.3" << "v1.2.3" << 1 << 1;
  QTest::newRow("v and two numbers") << "v1.2" << "v1.2" << 1 << 0;
  QTest::newRow("two numbers") << "1.2" << "v1.2" << 2 << 0;
  QTest::newRow("empty") << "" << "" << 1 << 0;
  QTest::newRow("v and four numbers") << "v1.2.3.4" << "v1.2.3.4" << 0 << 0;
  QTest::newRow("five numbers") << "1.2.3.4.5" << "v1.2.3.4.5" << 2 << 0;
}

void TrackerTest::appVersionPattern() {
  QFETCH(QString, input);
  QFETCH(QString, expected);
  QFETCH(int, failLines);
  QFETCH(int, okLines);

  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  auto tracker = servers.makeTracker();
  // The log is opened after makeTracker, so the counts cover the conversion call alone.
  LogCapture log;
  QCOMPARE(tracker->convertToRegexPatternAppVersion(input), expected);
  QCOMPARE(linesContaining(log, QStringLiteral("RegexAppVerion Validate FAIL - Invalid format: ")), failLines);
  QCOMPARE(linesContaining(log, QStringLiteral("[ GA4 ] OK            : RegexAppVerion Validate OK: \"") +
                                    expected + "\""),
           okLines);

  // setAppVersion stores the converted form, the same string that convertToRegexPatternAppVersion
  // returns.
  tracker->setAppVersion(input);
  QCOMPARE(tracker->appVersion(), expected);
}

void TrackerTest::commonPattern_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<bool>("fixed");

  // In these rows the output keeps only ASCII letters and digits: hyphen, blank, comma, É and β
  // are all dropped. fixed means one FAIL line naming the input and one Fix line naming the
  // result, and Model27Q logs neither.
  QTest::newRow("hyphen removed") << "abc-123" << "abc123" << true;
  QTest::newRow("letters only") << "abc" << "abc" << true;
  QTest::newRow("letters and digits") << "Model27Q" << "Model27Q" << false;
  QTest::newRow("blanks and marks") << "Édition 2, β" << "dition2" << true;
}

void TrackerTest::commonPattern() {
  QFETCH(QString, input);
  QFETCH(QString, expected);
  QFETCH(bool, fixed);

  AnalyticsServers servers;
  servers.answerGeoIpWithTaipei();
  auto tracker = servers.makeTracker();
  LogCapture log;
  QCOMPARE(tracker->convertToRegexPatternCommon(input), expected);
  QCOMPARE(linesContaining(log, QStringLiteral("RegexCommon Validate FAIL - Invalid format: \"") + input + "\""),
           fixed ? 1 : 0);
  QCOMPARE(linesContaining(log, QStringLiteral("Fix           : Remove unmatch characters - format:: \"") +
                                    expected + "\""),
           fixed ? 1 : 0);
}

// All four variables are cleared so the built-in defaults are read, and only their format is
// checked. Three are then overridden and one is set empty.
void TrackerTest::settingsFromEnvironment() {
  const char* const kNames[] = {"ORBIS_ANALYTICS_BASE_URL", "ORBIS_GEOIP_BASE_URL",
                                "ORBIS_GA4_MEASUREMENT_ID", "ORBIS_GA4_API_SECRET"};
  std::vector<std::unique_ptr<EnvironmentGuard>> guards;
  for (const char* kName : kNames) {
    // unique_ptr keeps each guard in place. Storing guards by value would let vector growth
    // destroy the old copies, whose destructors would restore the variables too early.
    guards.push_back(std::make_unique<EnvironmentGuard>(kName));
    guards.back()->set(QString(), false);
  }
  const CAnalyticsSettings kDefaults = CAnalyticsSettings::fromEnvironment();
  QVERIFY(QRegularExpression(QStringLiteral("^G-[A-Z0-9]{10}$")).match(kDefaults.measurementId).hasMatch());
  QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{22}$")).match(kDefaults.apiSecret).hasMatch());
  QVERIFY(kDefaults.collectionBaseUrl.startsWith(QStringLiteral("https://")));
  QVERIFY(kDefaults.geoIpBaseUrl.startsWith(QStringLiteral("https://")));

  guards.at(0)->set(QStringLiteral("http://127.0.0.1:1"), true);
  guards.at(1)->set(QStringLiteral("http://127.0.0.1:2"), true);
  guards.at(2)->set(QStringLiteral("G-0000000000"), true);
  guards.at(3)->set(QString(), true);  // set but empty keeps the default
  const CAnalyticsSettings kSet = CAnalyticsSettings::fromEnvironment();
  QCOMPARE(kSet.collectionBaseUrl, QStringLiteral("http://127.0.0.1:1"));
  QCOMPARE(kSet.geoIpBaseUrl, QStringLiteral("http://127.0.0.1:2"));
  QCOMPARE(kSet.measurementId, QStringLiteral("G-0000000000"));
  QCOMPARE(kSet.apiSecret, kDefaults.apiSecret);
}

// Runs the tests under a QCoreApplication with no GUI, which the event-loop waits above need.
QTEST_GUILESS_MAIN(TrackerTest)
#include "TrackerTest.moc"
