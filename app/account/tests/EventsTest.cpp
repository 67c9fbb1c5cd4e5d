/*
 * Tests the analytics manager end to end. Each test gets fresh loopback servers, a tracker whose
 * geo-IP lookup has already been answered, and a manager posting through that tracker, then checks
 * what reaches the collector. The rows cover the names and parameters each event type produces,
 * posts dropped before sending, and posts from another thread. They also cover completion
 * callbacks, the once-only session start, and the process-wide tracker configured from the
 * environment.
 */
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QThread>

#include "../../core/tests/LogCapture.h"
#include "AccountTestSupport.h"
#include "CGA4Tracker.h"
#include "CGoogleAnalyticsEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CQApplicationConnector.h"
#include "CQDateTimeConnector.h"

namespace {
// Fixes the version the manager reports for its own events; the rows expect it back as "v3.4.5".
class FixedVersionConnector : public CQApplicationConnector {
 public:
  QString applicationVersion() override { return QStringLiteral("3.4.5"); }
};

// The event's own parameters, without what the tracker adds to every event.
QVariantMap builderParams(const QJsonObject& kPayload) {
  QVariantMap params = firstEvent(kPayload).value(QStringLiteral("params")).toObject().toVariantMap();
  // These are tracker-side parameters. Removing them leaves the keys a row can predict, and the
  // test adds date and OS_version itself.
  params.remove(QStringLiteral("engagement_time_msec"));
  params.remove(QStringLiteral("session_id"));
  params.remove(QStringLiteral("session_start"));
  return params;
}

// Matches the event's date parameter only if the post and this call fall on the same local day.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

// Usage events from the poster's call to the loopback collector.
class EventsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void eventReachesCollector_data();
  void eventReachesCollector();
  void postThatSendsNothing_data();
  void postThatSendsNothing();
  void postFromAnotherThreadIsCarriedToTrackerThread();
  void notifiedPostEndsWithItsOwnEvent_data();
  void notifiedPostEndsWithItsOwnEvent();
  void repeatedUseStartsSessionOnce();
  void processWideTrackerTakesSettingsFromEnvironment();

 private:
  std::unique_ptr<AnalyticsServers> mServers;
  std::unique_ptr<CGA4Tracker> mTracker;
  std::unique_ptr<CGoogleAnalyticsManager> mManager;
};

void EventsTest::init() {
  mServers = std::make_unique<AnalyticsServers>();
  // The geo-IP answer is set before the tracker is built, so whenever its lookup runs it gets the
  // Taipei answer.
  mServers->answerGeoIpWithTaipei();
  mTracker = mServers->makeTracker();
  QVERIFY(AnalyticsServers::waitResolved(*mTracker));
  // The manager is handed the tracker's raw pointer and does not own it.
  mManager = std::make_unique<CGoogleAnalyticsManager>(std::make_shared<CQDateTimeConnector>(),
                                                       std::make_shared<FixedVersionConnector>(),
                                                       mTracker.get());
}

void EventsTest::cleanup() {
  // Each object is destroyed before the one it refers to: the manager before its tracker, the
  // tracker before the servers it posts to.
  mManager.reset();
  mTracker.reset();
  mServers.reset();
}

void EventsTest::eventReachesCollector_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QVariantMap>("params");

  const QVariantList kEditor{QStringLiteral("Editor"), QStringLiteral("2.1.0")};
  const QVariantMap kEditorParams{{"app_name", "Editor"}, {"app_version", "2.1.0"}};
  // Own-product events ignore their arguments and report the connector's version with a "v"
  // prefix.
  const QVariantMap kOwnVersion{{"app_version", "v3.4.5"}};
  using E = CGoogleAnalyticsEnum;

  QTest::newRow("open") << int(E::ApplicationOpen) << kEditor << "app_open" << kEditorParams;
  QTest::newRow("install") << int(E::ApplicationInstall) << kEditor << "app_set_up" << kEditorParams;
  QTest::newRow("delete") << int(E::ApplicationDelete) << kEditor << "app_delete" << kEditorParams;
  QTest::newRow("update") << int(E::ApplicationUpdate) << kEditor << "app_renew" << kEditorParams;
  // Non-text arguments are converted, 42 becoming "42".
  QTest::newRow("numbers become text") << int(E::ApplicationOpen) << QVariantList{42, 7} << "app_open"
                                       << QVariantMap{{"app_name", "42"}, {"app_version", "7"}};
  // Only the first two arguments are used; the third is dropped.
  QTest::newRow("extra arguments ignored")
      << int(E::ApplicationOpen) << (kEditor + QVariantList{"more"}) << "app_open" << kEditorParams;
  QTest::newRow("use ignores arguments") << int(E::OrbisUse) << QVariantList{"x", 1} << "orbis_use_version"
                                         << kOwnVersion;
  QTest::newRow("orbis update") << int(E::OrbisUpdate) << QVariantList{} << "orbis_update_version" << kOwnVersion;
  QTest::newRow("orbis install") << int(E::OrbisInstall) << QVariantList{} << "orbis_install_version"
                                 << kOwnVersion;
  // Monitor names are joined with "_". In the next rows an inner empty name leaves a double "_", a
  // leading empty name is dropped, and an empty list gives an empty model.
  QTest::newRow("monitors A B") << int(E::MonitorConnected) << QVariantList{QStringList{"A", "B"}}
                                << "orbis_connected_monitor" << QVariantMap{{"monitor_model", "A_B"}};
  QTest::newRow("monitors A empty B") << int(E::MonitorConnected) << QVariantList{QStringList{"A", "", "B"}}
                                      << "orbis_connected_monitor" << QVariantMap{{"monitor_model", "A__B"}};
  QTest::newRow("monitors empty B") << int(E::MonitorConnected) << QVariantList{QStringList{"", "B"}}
                                    << "orbis_connected_monitor" << QVariantMap{{"monitor_model", "B"}};
  QTest::newRow("no monitors") << int(E::MonitorConnected) << QVariantList{QStringList{}}
                               << "orbis_connected_monitor" << QVariantMap{{"monitor_model", ""}};
  // A single string instead of a list is taken as one name.
  QTest::newRow("one name as text") << int(E::MonitorConnected) << QVariantList{QStringLiteral("Solo 27")}
                                    << "orbis_connected_monitor" << QVariantMap{{"monitor_model", "Solo 27"}};
}

void EventsTest::eventReachesCollector() {
  QFETCH(int, type);
  QFETCH(QVariantList, args);
  QFETCH(QString, name);
  QFETCH(QVariantMap, params);

  // The post completes asynchronously, so the test waits for the collector instead of checking at
  // once.
  mManager->postEvent(type, args);
  QVERIFY(mServers->waitCollected(1));
  const QList<QJsonObject> kPosted = mServers->collected();
  QCOMPARE(kPosted.size(), 1);
  QCOMPARE(firstEvent(kPosted.at(0)).value(QStringLiteral("name")).toString(), name);
  // The expected map gains the two values known only at run time: today's date and the tracker's
  // OS version.
  params.insert(QStringLiteral("date"), today());
  params.insert(QStringLiteral("OS_version"), mTracker->osVersion());
  QCOMPARE(builderParams(kPosted.at(0)), params);
}

void EventsTest::postThatSendsNothing_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("warning");

  // Types outside the enum are logged with their number; a known type with too few arguments is
  // dropped without a log line.
  QTest::newRow("unknown type") << 9 << QVariantList{"Editor", "1.0"}
                                << "[ CGoogleAnalyticsManager::postEvent ] Invalid type: 9";
  QTest::newRow("negative type") << -1 << QVariantList{} << "[ CGoogleAnalyticsManager::postEvent ] Invalid type: -1";
  QTest::newRow("open with one argument") << int(CGoogleAnalyticsEnum::ApplicationOpen) << QVariantList{"Editor"}
                                          << "";
  QTest::newRow("monitors without argument") << int(CGoogleAnalyticsEnum::MonitorConnected) << QVariantList{}
                                             << "";
}

void EventsTest::postThatSendsNothing() {
  QFETCH(int, type);
  QFETCH(QVariantList, args);
  QFETCH(QString, warning);

  LogCapture log;
  mManager->postEvent(type, args);
  // Expects exactly one warning line for the bad types and none for the short argument lists.
  QCOMPARE(log.lines().size(), warning.isEmpty() ? 0 : 1);
  if (!warning.isEmpty()) QCOMPARE(log.lines().first(), warning);

  // Whatever the post sent would go out before this one.
  mManager->postEvent(CGoogleAnalyticsEnum::ApplicationDelete, {"Marker", "1"});
  QVERIFY(mServers->waitCollected(1));
  // One more pass of the event loop lets any second request land before the count is taken.
  QCoreApplication::processEvents();
  const QList<QJsonObject> kPosted = mServers->collected();
  QCOMPARE(kPosted.size(), 1);
  QCOMPARE(firstEvent(kPosted.at(0)).value(QStringLiteral("name")).toString(), QStringLiteral("app_delete"));
}

void EventsTest::postFromAnotherThreadIsCarriedToTrackerThread() {
  LogCapture log;
  // The thread posts through the manager the main thread owns; the checks below show that the work
  // waits for the tracker's thread instead of running on the poster.
  std::unique_ptr<QThread> poster(QThread::create([this] {
    mManager->postEvent(CGoogleAnalyticsEnum::MonitorConnected, {QStringList{"A", "B"}});
    mManager->postEvent(CGoogleAnalyticsEnum::OrbisUse, {});
  }));
  poster->start();
  QVERIFY(poster->wait(20000));
  // Nothing has touched the tracker while this thread was not running its events.
  QVERIFY(!log.contains(QStringLiteral("Payload")));
  QVERIFY(mTracker->appVersion().isEmpty());

  // Waiting runs the event loop, which carries both posts to the tracker, so the version it then
  // holds was set by them.
  QVERIFY(mServers->waitCollected(2));
  QCOMPARE(mTracker->appVersion(), QStringLiteral("v3.4.5"));
  QStringList names;
  for (const QJsonObject& kPayload : mServers->collected()) {
    names << firstEvent(kPayload).value(QStringLiteral("name")).toString();
  }
  // Sorted so the check does not depend on arrival order.
  names.sort();
  QCOMPARE(names, (QStringList{"orbis_connected_monitor", "orbis_use_version"}));
}

void EventsTest::notifiedPostEndsWithItsOwnEvent_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("sentName");  // empty: nothing is sent
  QTest::newRow("sent") << int(CGoogleAnalyticsEnum::OrbisUpdate) << QVariantList{} << "orbis_update_version";
  QTest::newRow("unknown type") << 9 << QVariantList{} << "";
  QTest::newRow("too few arguments") << int(CGoogleAnalyticsEnum::ApplicationOpen) << QVariantList{"Editor"} << "";
}

void EventsTest::notifiedPostEndsWithItsOwnEvent() {
  QFETCH(int, type);
  QFETCH(QVariantList, args);
  QFETCH(QString, sentName);
  QStringList reported;
  QObject listening;  // the connection ends with this test
  // Every event the tracker finishes is recorded, including the earlier app_open, which is why two
  // reports are awaited.
  connect(mTracker.get(), &CGA4Tracker::customEventFinished, &listening,
          [&reported](const QString& kName) { reported << kName; });
  // Another event's report must not end this post.
  mManager->postEvent(CGoogleAnalyticsEnum::ApplicationOpen, {"Editor", "1.0"});
  int finished = 0;
  QStringList reportedAtFinish;
  // The callback snapshots the reports so far, showing which events had finished when it ran.
  mManager->postEventAndNotify(type, args, [&] {
    ++finished;
    reportedAtFinish = reported;
  });
  // Posts that send nothing finish synchronously, before postEventAndNotify returns.
  if (sentName.isEmpty()) {
    QCOMPARE(finished, 1);
    return;
  }
  // A sent post has not finished yet when the call returns.
  QCOMPARE(finished, 0);
  QVERIFY(QTest::qWaitFor([&] { return finished == 1 && reported.size() == 2; }, 20000));
  // The snapshot holds this event's name, so the callback waited for its own event, not the
  // earlier app_open.
  QVERIFY(reportedAtFinish.contains(sentName));
  // Still one: the callback does not fire again for the other event's report.
  QCOMPARE(finished, 1);
}

void EventsTest::repeatedUseStartsSessionOnce() {
  LogCapture log;
  // Install goes first to show it does not start the session; only the first use does.
  mManager->postEvent(CGoogleAnalyticsEnum::OrbisInstall, {});
  mManager->postEvent(CGoogleAnalyticsEnum::OrbisUse, {});
  mManager->postEvent(CGoogleAnalyticsEnum::OrbisUse, {});
  QVERIFY(mServers->waitCollected(3));

  int starts = 0;
  for (const QJsonObject& kPayload : mServers->collected()) {
    const QJsonObject kEvent = firstEvent(kPayload);
    const QJsonObject kParams = kEvent.value(QStringLiteral("params")).toObject();
    if (kParams.contains(QStringLiteral("session_start"))) {
      ++starts;
      QCOMPARE(kEvent.value(QStringLiteral("name")).toString(), QStringLiteral("orbis_use_version"));
      // session_start is 1 on the first use event, and the later use event omits it.
      QCOMPARE(kParams.value(QStringLiteral("session_start")).toInt(), 1);
    }
  }
  QCOMPARE(starts, 1);
}

void EventsTest::processWideTrackerTakesSettingsFromEnvironment() {
  const QByteArray kId = "G-ENV0000001";
  const QByteArray kSecret = "EnvSecret-0123456789abc";
  // The base URLs are set only around the first instance() call; later calls return the tracker
  // built then.
  qputenv("ORBIS_ANALYTICS_BASE_URL", QByteArray::fromStdString(mServers->collector.BaseUrl()));
  qputenv("ORBIS_GEOIP_BASE_URL", QByteArray::fromStdString(mServers->geoIp.BaseUrl()));
  CGA4Tracker* tracker = CGA4Tracker::instance(QStringLiteral("Orbiscope"), QString::fromLatin1(kId),
                                               QString::fromLatin1(kSecret),
                                               QStringLiteral("orbis_use_version"));
  qunsetenv("ORBIS_ANALYTICS_BASE_URL");
  qunsetenv("ORBIS_GEOIP_BASE_URL");
  // Later calls ignore their arguments and return the same tracker, so its measurement id and
  // secret come from the first call.
  QCOMPARE(CGA4Tracker::instance(QString(), QString(), QString(), QString()), tracker);
  QVERIFY(AnalyticsServers::waitResolved(*tracker));
  // Without a usable hardware address the client id is the unknown-device value, and the test
  // stops there.
  if (tracker->clientId() == CDeviceIdGenerator::kUnknownDevice) {
    QSKIP("this machine has no usable network hardware address");
  }

  // Without a tracker of its own the manager posts through the process-wide one.
  CGoogleAnalyticsManager manager(std::make_shared<CQDateTimeConnector>(),
                                  std::make_shared<FixedVersionConnector>());
  manager.postEvent(CGoogleAnalyticsEnum::ApplicationOpen, {"Editor", "1.0"});
  QVERIFY(mServers->waitCollected(1));
  const testsupport::HttpRequest kRequest = mServers->collector.Requests().back();
  // The measurement id and secret travel in the query string, the events in the JSON body.
  QCOMPARE(toQString(kRequest.query),
           QStringLiteral("measurement_id=%1&api_secret=%2").arg(QString::fromLatin1(kId), QString::fromLatin1(kSecret)));
  const QJsonObject kPayload = QJsonDocument::fromJson(QByteArray::fromStdString(kRequest.body)).object();
  QCOMPARE(kPayload.value(QStringLiteral("client_id")).toString(), tracker->clientId());
  QCOMPARE(firstEvent(kPayload).value(QStringLiteral("name")).toString(), QStringLiteral("app_open"));
}

QTEST_GUILESS_MAIN(EventsTest)
#include "EventsTest.moc"
