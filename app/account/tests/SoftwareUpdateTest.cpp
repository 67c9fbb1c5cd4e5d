/*
 * Tests the self-update manager by wiring it as the application does: real document fetcher,
 * download manager and Ed25519 verifier, with test doubles for the running version, the installer
 * runner, the start-delay timer, the temporary folder and usage reporting, all pointed at a
 * loopback HTTP server. UpdateRig owns that wiring, and each test sets the running version, serves
 * an update document plus an installer and its ".sig" file, then drives the manager through
 * checkUpdate, installUpdate and finally the manual timer's fire, which is what lets the installer
 * start. The required order is check first, then install, which reaches Installing only after the
 * signature passes, and only then the timer. CollectorRig adds a real analytics path whose
 * collector holds its answer, so tests can watch the quit wait on, or give up on, the posted
 * update event.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QVersionNumber>
#include <memory>
#include <string>

#include "../../catalogue/tests/TestSigningKey.h"
#include "AccountTestSupport.h"
#include "../../core/tests/CurlGlobal.h"
#include "../../core/tests/LogCapture.h"
#include "CDownloadManager.h"
#include "DemoCatalogueServer.h"
#include "CGoogleAnalyticsEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CQApplicationConnector.h"
#include "CQDateTimeConnector.h"
#include "CQTemporaryDirConnector.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CSoftwareUpdateDataFetcher.h"
#include "CSoftwareUpdateEnum.h"
#include "CSoftwareUpdateManager.h"
#include "CSoftwareUpdateManagerPrivate.h"
#include "CSoftwareUpdateModule.h"
#include "CThreadPoolManager.h"
#include "OrbisVersion.h"
#include "RecordingAnalyticsManager.h"
#include "catalogue/CApplicationInstallArgumentsFactory.h"
#include "catalogue/CEd25519SignatureVerifier.h"
#include "catalogue/CHyperExecutableRunner.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/TempDir.h"

using testsupport::HttpReply;
using Status = CSoftwareUpdateEnum::Status;

namespace {

// Upper bound for every polling wait in these tests; a wait that runs out makes its QVERIFY fail
// instead of hanging the run.
constexpr int kWaitMs = 15000;
// Where the manager fetches the update document on the loopback server; RequestCount on this path
// counts how many checks really reached the network.
const std::string kDocumentPath = "/official/windows/orbiscope/applicationInfo.json";

// Reports whatever version the test assigns; the default is an empty string, which the "no running
// version" row relies on.
class FixedApplication : public CQApplicationConnector {
 public:
  QString applicationVersion() override { return version; }
  QString version;
};

// Stands in for launching the installer: nothing is executed, each detached start is recorded, and
// its result is whatever starts says.
class RecordingRunner : public CHyperExecutableRunner {
 public:
  struct Run {
    QString program;
    QStringList arguments;
  };
  // Waiting runs are not used by the update path tested here; -1 is returned unconditionally.
  int runAndWait(const QString&, const QStringList&) override { return -1; }
  // A run is recorded even when starts is false, so a refused start still shows up as one entry in
  // runs.
  bool runDetached(const QString& kProgram, const QStringList& kArguments) override {
    runs.append({kProgram, kArguments});
    return starts;
  }
  bool isAvailable() override { return true; }
  void release() override {}

  // Every detached start in call order; tests read its program path and arguments.
  QList<Run> runs;
  // Set to false to make the installer's start fail after its signature has passed.
  bool starts = true;
};

// The start delay fires when the test says so.
class ManualTimer : public CQTimerConnector {
 public:
  // Recorded so a test can check that the start delay is armed as single-shot.
  void setSingleShot(bool kSingleShot) override { singleShot = kSingleShot; }
  // Only records the requested interval; no time passes and nothing fires until the test calls
  // fire().
  void start(int kMilliseconds) override { started.append(kMilliseconds); }
  // Tests read the runner and quit counter straight after this call, so the manager's timeout
  // handling is expected to have run by then.
  void fire() { emit timeout(); }
  bool singleShot = false;
  QList<int> started;
};

// A folder of the test's own, removed with the test, whatever the manager asks.
class TestTempDir : public CQTemporaryDirConnector {
 public:
  // Set valid to false to make installUpdate log that it cannot create the temporary directory and
  // leave the status untouched.
  bool isValid() override { return valid; }
  // Records the manager's choice: a passed download clears it so the installer survives, while a
  // refused install leaves it true.
  void setAutoRemove(bool kAutoRemove) override { autoRemove = kAutoRemove; }
  // The folder the installer is written into; it is removed with the test's TempDir regardless of
  // autoRemove.
  QString path() override { return QString::fromStdString(folder.Path()); }
  testsupport::TempDir folder;
  bool valid = true;
  bool autoRemove = true;
};

// Returns an empty array when the file cannot be opened, so a missing installer makes a content
// comparison fail rather than throw.
QByteArray readFile(const QString& kPath) {
  QFile file(kPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string toStd(const QByteArray& kBytes) { return kBytes.toStdString(); }

// One self-update wired as Orbiscope wires it, against a loopback update server, with the
// maker's key of this run.
struct UpdateRig {
  // kBaseUrl: the update server, the rig's own unless given; kMakerKey: the key installers
  // must be signed with, the rig's own unless given.
  explicit UpdateRig(const std::string& kBaseUrl = std::string(), const QByteArray& kMakerKey = QByteArray()) {
    CRemoteEndpoints endpoints;
    // An empty kBaseUrl means the rig's own loopback server; demoCatalogueUpdate passes the demo
    // server's base address instead.
    endpoints.catalogueBaseUrl = QString::fromStdString(kBaseUrl.empty() ? server.BaseUrl() : kBaseUrl);
    remoteInfo = std::make_shared<CRemoteInfo>(endpoints);
    auto fetcher =
        std::make_shared<CSoftwareUpdateDataFetcher>(std::make_shared<CRemoteDataFetcher>(), std::make_shared<CJsonObject>());
    // A real download manager on a real timer and thread pool, so installers are actually
    // transferred over loopback and progress arrives asynchronously.
    downloads = std::make_shared<CDownloadManager>(
        std::make_shared<CQTimerConnector>(),
        std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>()));
    // The verifier checks against kMakerKey when given, otherwise against this run's own maker
    // key, so signatures from maker.sign pass by default.
    manager = std::make_shared<CSoftwareUpdateManager>(
        fetcher, runner, application, downloads, std::make_shared<CQFileConnector>(), tempDir, timer,
        std::make_shared<CApplicationInstallArgumentsFactory>(),
        std::make_shared<CEd25519SignatureVerifier>(kMakerKey.isEmpty() ? maker.publicKeyPem() : kMakerKey));
    manager->setRemoteInfo(remoteInfo);
    // Usage events go to a recorder by default; reportTo swaps in the real analytics manager.
    manager->setGoogleAnalyticsManager(analytics);
    // Counts quits instead of ending the test process; tests expect exactly zero or one.
    manager->setQuitFunction([this] { ++quits; });
  }

  std::string url(const std::string& kPath) const { return server.Url(kPath); }

  // Builds the update document; both installer addresses point at this rig's server. Example:
  // serveDocument("2.0", "") with version "1.0" sends forceUpdateVersion "" and the check ends in
  // InstallUpdate.
  void serveDocument(const QString& kLatest, const QString& kForce, const QString& kDownloadPath = "/dl/OrbiscopeSetup.exe",
                     const QString& kForcePath = "/dl/force/OrbiscopeForceSetup.exe") {
    QJsonObject document{{"latestVersion", kLatest},
                         {"downloadUrl", QString::fromStdString(url(kDownloadPath.toStdString()))},
                         {"forceUpdateVersion", kForce},
                         {"forceUpdateFileUrl", QString::fromStdString(url(kForcePath.toStdString()))}};
    // Replaces any earlier document, so a test may serve it again before a check.
    server.Set(kDocumentPath, HttpReply::Json(QJsonDocument(document).toJson().toStdString()));
  }

  // Runs one check to its end.
  bool check() {
    // Returns true once the status leaves Checking within kWaitMs, whether the check succeeded (an
    // offer or up to date) or failed back to Check; false only on timeout.
    manager->checkUpdate();
    return QTest::qWaitFor([this] { return manager->getStatus() != Status::Checking; }, kWaitMs);
  }

  // Running 1.0 with 2.0 on offer, whose installer download holds after its first bytes.
  void offerHeldInstaller() {
    application->version = QStringLiteral("1.0");
    serveDocument(QStringLiteral("2.0"), QString());
    // A 1 MiB body that stops after its first 1000 bytes, keeping the manager in Downloading until
    // stopDownload or the end of the test.
    HttpReply held = HttpReply::Generated(1 << 20);
    held.stallAfter = 1000;
    server.Set("/dl/OrbiscopeSetup.exe", held);
  }

  // Running 1.0 with 2.0 on offer, its installer signed by the maker.
  void offerSignedInstaller() {
    application->version = QStringLiteral("1.0");
    serveDocument(QStringLiteral("2.0"), QString());
    // The signature covers exactly these 4096 bytes and is served at the installer's path plus
    // ".sig", where the manager looks for it.
    const std::string kInstaller = HttpReply::GeneratedBody(4096);
    server.Set("/dl/OrbiscopeSetup.exe", HttpReply::Text(200, kInstaller, "application/octet-stream"));
    server.Set("/dl/OrbiscopeSetup.exe.sig",
               HttpReply::Text(200, toStd(maker.sign(QByteArray::fromStdString(kInstaller))), "application/octet-stream"));
  }

  // Usage events go to the tracker given, over the real analytics manager.
  void reportTo(CGA4Tracker* pTracker) {
    // Uses the real analytics manager with the real clock and the same application double, so
    // events really travel to pTracker.
    manager->setGoogleAnalyticsManager(
        std::make_shared<CGoogleAnalyticsManager>(std::make_shared<CQDateTimeConnector>(), application, pTracker));
  }

  bool waitHeld() {
    // Exactly one held reply is expected, since each rig holds only one path at a time.
    return QTest::qWaitFor([this] { return server.StalledCount() == 1; }, kWaitMs);
  }

  bool waitStatus(int kStatus) {
    // Compares the manager's int status with kStatus on each poll; returns false if it is not
    // reached within kWaitMs.
    return QTest::qWaitFor([&] { return manager->getStatus() == kStatus; }, kWaitMs);
  }

  testsupport::LoopbackHttpServer server;
  TestSigningKey maker;
  std::shared_ptr<CRemoteInfo> remoteInfo;
  std::shared_ptr<FixedApplication> application = std::make_shared<FixedApplication>();
  std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
  std::shared_ptr<ManualTimer> timer = std::make_shared<ManualTimer>();
  std::shared_ptr<TestTempDir> tempDir = std::make_shared<TestTempDir>();
  std::shared_ptr<RecordingAnalyticsManager> analytics = std::make_shared<RecordingAnalyticsManager>();
  std::shared_ptr<CDownloadManager> downloads;
  std::shared_ptr<CSoftwareUpdateManager> manager;
  // Raised by the quit function set in the constructor or one a test installs in its place.
  int quits = 0;
};

// A signed update whose usage events go to a collector that answers only its headers until
// the test releases it.
struct CollectorRig {
  CollectorRig() {
    // The tracker's lookup service is given a fixed answer before the tracker is built.
    services.answerGeoIpWithTaipei();
    // stallAfter of 0 sends only status and headers, then holds the body until ReleaseStalls, so
    // the event's post stays open.
    HttpReply held = HttpReply::Text(200, "ok");
    held.stallAfter = 0;
    services.collector.Set("/mp/collect", held);
    tracker = services.makeTracker();
    // Records every customEventFinished report; waitUpdatedEventEnded scans them for the update
    // event.
    reports = std::make_unique<QSignalSpy>(tracker.get(), &CGA4Tracker::customEventFinished);
    rig.offerSignedInstaller();
    // Must follow offerSignedInstaller and precede any check, so that the event of a passed
    // install goes through the real tracker.
    rig.reportTo(tracker.get());
  }

  // Downloads the offered installer with a short wait for the updated event; true once the
  // installer is about to start.
  bool reachInstallingWithShortEventWait() {
    // 100 ms, far below the held collector, so the manager's wait for the event always runs out
    // first.
    rig.manager->setUpdatedEventWaitMsec(100);
    if (!rig.check()) return false;
    rig.manager->installUpdate();
    return rig.waitStatus(CSoftwareUpdateEnum::Installing);
  }

  // Waits for the tracker's report of the updated event's end. The manager is told in the
  // same report, so once the wait sees it, the manager's notification has run too.
  bool waitUpdatedEventEnded() {
    return QTest::qWaitFor(
        [this] {
          // The report's first argument is the event name; only the update event's report counts.
          for (const QList<QVariant>& kReport : *reports)
            if (kReport.at(0).toString() == QStringLiteral("orbis_update_version")) return true;
          return false;
        },
        kWaitMs);
  }

  // Declared before tracker, reports and rig, so the rig, whose manager reports through the
  // tracker's raw pointer, is destroyed first and the tracker and its servers last.
  AnalyticsServers services;
  std::unique_ptr<CGA4Tracker> tracker;
  std::unique_ptr<QSignalSpy> reports;
  UpdateRig rig;
};

}  // namespace

// Each test builds its own rig and servers, so no manager state carries over between tests or data
// rows.
class SoftwareUpdateTest : public QObject {
  Q_OBJECT
 private slots:
  // As Orbiscope does; no check may still be transferring when libcurl goes.
  void initTestCase() { QVERIFY(setUpCurlGlobal()); }
  // Runs after every test function, once all rigs and their transfers are gone.
  void cleanupTestCase() { tearDownCurlGlobal(); }
  void buildVersionIsTheApplicationVersion();
  void checkComparesVersions_data();
  void checkComparesVersions();
  void failedCheckReturnsToCheck_data();
  void failedCheckReturnsToCheck();
  void secondCheckDuringCheckIsIgnored();
  void checkWaitsForABusyPool();
  void installerFileName_data();
  void installerFileName();
  void installNeedsAnOffer_data();
  void installNeedsAnOffer();
  void unusableAddressReturnsToInstallUpdate();
  void invalidTemporaryFolderKeepsStatus();
  void signedInstallerStartsSilentlyAndQuits_data();
  void signedInstallerStartsSilentlyAndQuits();
  void refusedInstallerStartsNothing_data();
  void refusedInstallerStartsNothing();
  void downloadIgnoresOtherIndicesAndRequests();
  void quitWaitsForTheUpdatedEvent();
  void quitGivesUpOnAStalledCollector();
  void installerChangedBeforeItsStartStartsNothing_data();
  void installerChangedBeforeItsStartStartsNothing();
  void moduleRelaysManager();
  void demoCatalogueUpdate_data();
  void demoCatalogueUpdate();
  void resetStatus_data();
  void resetStatus();
};

// The build's version macro must be a parsable version and be what the default application
// connector reports, since the check compares against that value.
void SoftwareUpdateTest::buildVersionIsTheApplicationVersion() {
  QVERIFY(!QStringLiteral(ORBIS_VERSION).isEmpty());
  QVERIFY(!QVersionNumber::fromString(QStringLiteral(ORBIS_VERSION)).isNull());
  QCOMPARE(CQApplicationConnector().applicationVersion(), QStringLiteral(ORBIS_VERSION));
}

// Rows show the rules: a required version beats an offer, a malformed required version is ignored,
// a malformed offer means up to date, and leading numbers count. Example: "1.2" against "1.2.0" is
// lower, so the result is InstallUpdate.
void SoftwareUpdateTest::checkComparesVersions_data() {
  QTest::addColumn<QString>("current");
  QTest::addColumn<QString>("latest");
  QTest::addColumn<QString>("force");
  QTest::addColumn<int>("expected");
  QTest::newRow("latest above") << "1.0.0" << "1.0.1" << "" << int(Status::InstallUpdate);
  QTest::newRow("prefix below its extension") << "1.2" << "1.2.0" << "" << int(Status::InstallUpdate);
  QTest::newRow("equal to latest and force") << "1.2.0" << "1.2.0" << "1.2.0" << int(Status::IsLatestVersion);
  QTest::newRow("below force, equal to latest") << "1.0" << "1.0" << "1.1" << int(Status::ForceUpdate);
  QTest::newRow("force wins over latest") << "1.0" << "2.0" << "1.5" << int(Status::ForceUpdate);
  QTest::newRow("older latest") << "2.0" << "1.9.9" << "1.0" << int(Status::IsLatestVersion);
  QTest::newRow("malformed latest") << "1.0" << "latest!" << "" << int(Status::IsLatestVersion);
  QTest::newRow("malformed force") << "1.0" << "1.1" << "x.y" << int(Status::InstallUpdate);
  QTest::newRow("leading numbers count") << "1.4" << "1.5-beta" << "" << int(Status::InstallUpdate);
  QTest::newRow("no running version is below any force") << "" << "0.1" << "0.1" << int(Status::ForceUpdate);
}

void SoftwareUpdateTest::checkComparesVersions() {
  QFETCH(QString, current);
  QFETCH(QString, latest);
  QFETCH(QString, force);
  QFETCH(int, expected);
  UpdateRig rig;
  rig.application->version = current;
  rig.serveDocument(latest, force);
  QSignalSpy statusSpy(rig.manager.get(), &CSoftwareUpdateManager::statusChanged);
  QVERIFY(rig.check());
  QCOMPARE(rig.manager->getStatus(), expected);
  // Exactly two changes: one into Checking and one into the result; a row that emitted an extra
  // intermediate state would fail here.
  QCOMPARE(statusSpy.count(), 2);  // Checking, then the result
  // One check, one document request; no retry.
  QCOMPARE(rig.server.RequestCount(kDocumentPath), 1u);
}

// Each failure is matched by the start of its logged warning; the malformed row cuts the JSON off
// after its first key.
void SoftwareUpdateTest::failedCheckReturnsToCheck_data() {
  QTest::addColumn<int>("httpStatus");
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("warning");
  QTest::newRow("document missing") << 404 << "{}" << "fetchData : Fail to fetch:";
  QTest::newRow("server error") << 500 << "{}" << "fetchData : Fail to fetch:";
  QTest::newRow("not JSON") << 200 << "{\"latestVersion\": " << "fetchData : Fail to parse json from:";
}

void SoftwareUpdateTest::failedCheckReturnsToCheck() {
  QFETCH(int, httpStatus);
  QFETCH(QString, body);
  QFETCH(QString, warning);
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  rig.server.Set(kDocumentPath, HttpReply::Text(httpStatus, body.toStdString(), "application/json"));
  LogCapture log;
  QVERIFY(rig.check());
  // A failed check returns to the idle Check status rather than any result.
  QCOMPARE(rig.manager->getStatus(), int(Status::Check));
  QVERIFY(log.contains(warning));
  QVERIFY(log.contains(QStringLiteral("checkUpdate : Fetch software update data failed")));
}

void SoftwareUpdateTest::secondCheckDuringCheckIsIgnored() {
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  // The document is held after its headers, so the first check stays in Checking while the second
  // is tried.
  HttpReply held = HttpReply::Json(R"({"latestVersion": "1.1"})");
  held.stallAfter = 0;
  rig.server.Set(kDocumentPath, held);
  QSignalSpy statusSpy(rig.manager.get(), &CSoftwareUpdateManager::statusChanged);
  rig.manager->checkUpdate();
  QVERIFY(rig.waitHeld());
  rig.manager->checkUpdate();
  // Only the first check's change into Checking; the second call emitted nothing.
  QCOMPARE(statusSpy.count(), 1);
  rig.server.ReleaseStalls();
  QVERIFY(rig.waitStatus(Status::InstallUpdate));
  // Still one request: the ignored check never reached the server.
  QCOMPARE(rig.server.RequestCount(kDocumentPath), 1u);
  QCOMPARE(statusSpy.count(), 2);
}

void SoftwareUpdateTest::checkWaitsForABusyPool() {
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  rig.serveDocument(QStringLiteral("1.1"), QString());
  // The global pool is limited to one thread and that thread is blocked, so the manager's check
  // cannot run yet.
  QThreadPool* pool = QThreadPool::globalInstance();
  const int kThreads = pool->maxThreadCount();
  pool->setMaxThreadCount(1);
  QSemaphore release;
  QSemaphore occupied;
  // occupied tells the test the blocking task is running; release lets it finish.
  pool->start([&] {
    occupied.release();
    release.acquire();
  });
  occupied.acquire();
  rig.manager->checkUpdate();
  // The check waits its turn instead of being dropped.
  QCOMPARE(rig.manager->getStatus(), int(Status::Checking));
  QCOMPARE(rig.server.RequestCount(kDocumentPath), 0u);
  // Frees the only thread; the queued check then runs and finds 1.1 on offer.
  release.release();
  const bool kChecked = rig.waitStatus(Status::InstallUpdate);
  // The pool is restored before QVERIFY, so a failed wait still leaves later tests their usual
  // thread count.
  pool->waitForDone();
  pool->setMaxThreadCount(kThreads);
  QVERIFY(kChecked);
  QCOMPARE(rig.server.RequestCount(kDocumentPath), 1u);
}

// The name is the last path segment, percent-decoded, with query and fragment dropped; it is empty
// when that segment is missing, is made only of dots, or would decode to one containing a slash or
// backslash.
void SoftwareUpdateTest::installerFileName_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << "https://h/official/OrbiscopeSetup.exe" << "OrbiscopeSetup.exe";
  QTest::newRow("query left out") << "https://h/a/Setup.exe?token=1/2" << "Setup.exe";
  QTest::newRow("fragment left out") << "https://h/a/Setup.exe#part/x" << "Setup.exe";
  QTest::newRow("encoded blank") << "https://h/a/Orbis%20Setup.exe" << "Orbis Setup.exe";
  QTest::newRow("trailing slash") << "https://h/a/" << "";
  QTest::newRow("no path") << "https://h" << "";
  QTest::newRow("empty address") << "" << "";
  QTest::newRow("dot dot") << "https://h/a/.." << "";
  QTest::newRow("encoded dot dot") << "https://h/a/%2E%2E" << "";
  QTest::newRow("only dots") << "https://h/a/..." << "";
  QTest::newRow("encoded slash") << "https://h/a/..%2F..%2Fbin%2Fsh" << "";
  QTest::newRow("encoded backslash") << "https://h/a/x%5CSetup.exe" << "";
}

void SoftwareUpdateTest::installerFileName() {
  QFETCH(QString, url);
  QFETCH(QString, name);
  QCOMPARE(CSoftwareUpdateManagerPrivate::installerFileName(url), name);
}

// Installing without an offer: "idle" never checks, "up to date" checks and finds 1.0 equal to the
// running version.
void SoftwareUpdateTest::installNeedsAnOffer_data() {
  QTest::addColumn<QString>("latest");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<int>("status");
  QTest::newRow("idle") << "2.0" << false << int(Status::Check);
  QTest::newRow("up to date") << "1.0" << true << int(Status::IsLatestVersion);
}

void SoftwareUpdateTest::installNeedsAnOffer() {
  QFETCH(QString, latest);
  QFETCH(bool, checked);
  QFETCH(int, status);
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  rig.serveDocument(latest, QString());
  if (checked) QVERIFY(rig.check());
  QCOMPARE(rig.manager->getStatus(), status);
  QSignalSpy statusSpy(rig.manager.get(), &CSoftwareUpdateManager::statusChanged);
  LogCapture log;
  rig.manager->installUpdate();
  QVERIFY(log.contains(QStringLiteral("installUpdate : Invalid status:")));
  QCOMPARE(rig.manager->getStatus(), status);
  // The refused install emits no status change, leaves autoRemove set and requests no installer.
  QCOMPARE(statusSpy.count(), 0);
  QVERIFY(rig.tempDir->autoRemove);
  QCOMPARE(rig.server.RequestCount("/dl/OrbiscopeSetup.exe"), 0u);
}

void SoftwareUpdateTest::unusableAddressReturnsToInstallUpdate() {
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  // The download address ends in "/dl/", which has no file name, so the install stops before any
  // request.
  rig.serveDocument(QStringLiteral("1.1"), QString(), QStringLiteral("/dl/"));
  QVERIFY(rig.check());
  QCOMPARE(rig.manager->getStatus(), int(Status::InstallUpdate));
  QSignalSpy statusSpy(rig.manager.get(), &CSoftwareUpdateManager::statusChanged);
  rig.manager->installUpdate();
  QCOMPARE(rig.manager->getStatus(), int(Status::InstallUpdate));
  // The status goes to Downloading and straight back to InstallUpdate, and the empty folder shows
  // nothing was written.
  QCOMPARE(statusSpy.count(), 2);  // Downloading, then back
  QCOMPARE(rig.server.RequestCount("/dl/"), 0u);
  QVERIFY(QDir(rig.tempDir->path()).isEmpty());
}

void SoftwareUpdateTest::invalidTemporaryFolderKeepsStatus() {
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  // Latest equals the running 1.0 but 1.1 is required, so the check ends in ForceUpdate.
  rig.serveDocument(QStringLiteral("1.0"), QStringLiteral("1.1"));
  QVERIFY(rig.check());
  QCOMPARE(rig.manager->getStatus(), int(Status::ForceUpdate));
  rig.tempDir->valid = false;
  QSignalSpy statusSpy(rig.manager.get(), &CSoftwareUpdateManager::statusChanged);
  LogCapture log;
  rig.manager->installUpdate();
  QVERIFY(log.contains(QStringLiteral("installUpdate : Cannot create temporary directory")));
  QCOMPARE(rig.manager->getStatus(), int(Status::ForceUpdate));
  QCOMPARE(statusSpy.count(), 0);
  // The single request is the check's document; no installer was asked for.
  QCOMPARE(rig.server.TotalRequests(), 1u);
}

// A required update takes its installer from forceUpdateFileUrl, an offer from downloadUrl.
void SoftwareUpdateTest::signedInstallerStartsSilentlyAndQuits_data() {
  QTest::addColumn<QString>("force");
  QTest::addColumn<QString>("installerPath");
  QTest::newRow("offered update") << "" << "/dl/OrbiscopeSetup.exe";
  QTest::newRow("required update") << "1.5" << "/dl/force/OrbiscopeForceSetup.exe";
}

void SoftwareUpdateTest::signedInstallerStartsSilentlyAndQuits() {
  QFETCH(QString, force);
  QFETCH(QString, installerPath);
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  rig.serveDocument(QStringLiteral("2.0"), force);
  // 300000 bytes, so the transfer reports progress before it ends.
  const QByteArray kInstaller = QByteArray::fromStdString(HttpReply::GeneratedBody(300000));
  rig.server.Set(installerPath.toStdString(), HttpReply::Text(200, toStd(kInstaller), "application/octet-stream"));
  rig.server.Set(installerPath.toStdString() + ".sig",
                 HttpReply::Text(200, toStd(rig.maker.sign(kInstaller)), "application/octet-stream"));
  QVERIFY(rig.check());
  QCOMPARE(rig.manager->getStatus(), int(force.isEmpty() ? Status::InstallUpdate : Status::ForceUpdate));

  QSignalSpy progressSpy(rig.manager.get(), &CSoftwareUpdateManager::progressChanged);
  rig.manager->installUpdate();
  // installUpdate switches to Downloading before it returns, before any byte arrives.
  QCOMPARE(rig.manager->getStatus(), int(Status::Downloading));
  QVERIFY(rig.waitStatus(Status::Installing));
  QVERIFY(progressSpy.count() > 0);
  QCOMPARE(rig.manager->getDownloadProgress(), 1.0);
  QVERIFY(!rig.tempDir->autoRemove);
  QVERIFY(rig.timer->singleShot);
  // The start delay is armed once, single-shot, with the manager's own delay constant.
  QCOMPARE(rig.timer->started, QList<int>{CSoftwareUpdateManager::kStartDelayMsec});
  // The signature has passed: the event is posted during the delay, before anything starts.
  QVERIFY(rig.runner->runs.isEmpty());
  QCOMPARE(rig.analytics->posts().size(), 1);
  QCOMPARE(rig.quits, 0);

  rig.timer->fire();
  // The installer keeps its served name: "/dl/force/OrbiscopeForceSetup.exe" runs as the temporary
  // folder's path plus "/OrbiscopeForceSetup.exe"; mid keeps the leading slash.
  const QString kProgram = rig.tempDir->path() + installerPath.mid(installerPath.lastIndexOf('/'));
  QCOMPARE(rig.runner->runs.size(), 1);
  QCOMPARE(rig.runner->runs[0].program, kProgram);
  QCOMPARE(rig.runner->runs[0].arguments, QStringList{QStringLiteral("/SILENT")});
  QCOMPARE(readFile(kProgram), kInstaller);
  // After a successful start the program quits once; the recorder's single update event carries no
  // arguments.
  QCOMPARE(rig.quits, 1);
  const auto kPosts = rig.analytics->posts();
  QCOMPARE(kPosts.size(), 1);
  QCOMPARE(kPosts[0].type, int(CGoogleAnalyticsEnum::OrbisUpdate));
  QVERIFY(kPosts[0].args.isEmpty());
}

// Rows refuse the installer at different points: the installer itself 404, no ".sig", a signature
// over other bytes, one from another key, or a passed signature whose start fails.
void SoftwareUpdateTest::refusedInstallerStartsNothing_data() {
  QTest::addColumn<QString>("force");
  QTest::addColumn<int>("installerStatus");
  QTest::addColumn<QString>("signedBy");  // "maker", "stranger", "other content" or "none"
  QTest::addColumn<bool>("runnerStarts");
  QTest::addColumn<bool>("reachesStart");
  QTest::addColumn<QString>("warning");
  QTest::newRow("required installer 404") << "1.5" << 404 << "maker" << true << false
                                          << "handleDownloadTaskFinished : It's not successful";
  QTest::newRow("offered installer 404") << "" << 404 << "maker" << true << false
                                         << "handleDownloadTaskFinished : It's not successful";
  QTest::newRow("no signature") << "" << 200 << "none" << true << false
                                << "handleDownloadTaskFinished : No signature for the installer";
  QTest::newRow("tampered installer") << "" << 200 << "other content" << true << false
                                      << "handleDownloadTaskFinished : The installer's signature does not verify:";
  QTest::newRow("foreign key") << "1.5" << 200 << "stranger" << true << false
                               << "handleDownloadTaskFinished : The installer's signature does not verify:";
  QTest::newRow("installer does not start") << "" << 200 << "maker" << false << true
                                            << "startInstallerAndQuit : Cannot start the installer:";
}

void SoftwareUpdateTest::refusedInstallerStartsNothing() {
  QFETCH(QString, force);
  QFETCH(int, installerStatus);
  QFETCH(QString, signedBy);
  QFETCH(bool, runnerStarts);
  QFETCH(bool, reachesStart);
  QFETCH(QString, warning);
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  rig.runner->starts = runnerStarts;
  rig.serveDocument(QStringLiteral("2.0"), force);
  const std::string kPath = force.isEmpty() ? "/dl/OrbiscopeSetup.exe" : "/dl/force/OrbiscopeForceSetup.exe";
  const QByteArray kInstaller = QByteArray::fromStdString(HttpReply::GeneratedBody(4096));
  rig.server.Set(kPath, HttpReply::Text(installerStatus, toStd(kInstaller), "application/octet-stream"));
  TestSigningKey stranger;
  QByteArray signature;
  // For "none" no signature is made and the ".sig" path answers 404.
  if (signedBy == "maker") signature = rig.maker.sign(kInstaller);
  if (signedBy == "stranger") signature = stranger.sign(kInstaller);
  if (signedBy == "other content") signature = rig.maker.sign(kInstaller + "!");
  rig.server.Set(kPath + ".sig", signature.isEmpty() ? HttpReply::Status(404)
                                                     : HttpReply::Text(200, toStd(signature), "application/octet-stream"));
  QVERIFY(rig.check());
  LogCapture log;
  rig.manager->installUpdate();
  // Only the row whose signature passes reaches Installing; every other row is awaited at its
  // return to InstallUpdate.
  QVERIFY(rig.waitStatus(reachesStart ? Status::Installing : Status::InstallUpdate));
  if (reachesStart) rig.timer->fire();
  // Every row ends in InstallUpdate, including the one whose runner refused to start.
  QCOMPARE(rig.manager->getStatus(), int(Status::InstallUpdate));
  QVERIFY2(log.contains(warning), qPrintable(log.lines().join('\n')));
  // Only an installer whose signature passed is handed to the runner.
  QCOMPARE(rig.runner->runs.size(), (reachesStart && !runnerStarts) ? 1 : 0);
  QCOMPARE(rig.quits, 0);
  // The event follows a passed signature only.
  QCOMPARE(rig.analytics->posts().size(), reachesStart ? 1 : 0);
}

void SoftwareUpdateTest::downloadIgnoresOtherIndicesAndRequests() {
  UpdateRig rig;
  rig.offerHeldInstaller();
  QVERIFY(rig.check());
  rig.manager->installUpdate();
  QVERIFY(rig.waitHeld());
  QCOMPARE(rig.manager->getStatus(), int(Status::Downloading));

  // Reports of another download leave this one alone.
  QSignalSpy progressSpy(rig.manager.get(), &CSoftwareUpdateManager::progressChanged);
  const double kBefore = rig.manager->getDownloadProgress();
  // Index 1 belongs to another download, so neither progress nor a finish on it touches this one;
  // the finish only logs the mismatch.
  emit rig.downloads->taskProgress(1, 0.75);
  QCOMPARE(progressSpy.count(), 0);
  QCOMPARE(rig.manager->getDownloadProgress(), kBefore);
  LogCapture log;
  emit rig.downloads->taskFinished(1, true, nullptr);
  QVERIFY(log.contains(QStringLiteral("handleDownloadTaskFinished : kIndex!=kDownloadIndex")));
  QCOMPARE(rig.manager->getStatus(), int(Status::Downloading));
  // A report for the manager's own index sets the progress to the reported fraction directly.
  emit rig.downloads->taskProgress(CSoftwareUpdateManager::kDownloadIndex, 0.25);
  QCOMPARE(rig.manager->getDownloadProgress(), 0.25);

  // While the installer downloads, neither a check nor a second download starts.
  rig.manager->checkUpdate();
  rig.manager->installUpdate();
  QCOMPARE(rig.manager->getStatus(), int(Status::Downloading));
  QCOMPARE(rig.server.RequestCount(kDocumentPath), 1u);
  QCOMPARE(rig.server.RequestCount("/dl/OrbiscopeSetup.exe"), 1u);

  // Stopping returns the status to InstallUpdate; the ".sig" is never fetched, since the installer
  // never finished.
  rig.manager->stopDownload();
  QVERIFY(rig.waitStatus(Status::InstallUpdate));
  QVERIFY(log.contains(QStringLiteral("stopDownload")));
  QCOMPARE(rig.server.RequestCount("/dl/OrbiscopeSetup.exe.sig"), 0u);
  QVERIFY(rig.runner->runs.isEmpty());
}

void SoftwareUpdateTest::quitWaitsForTheUpdatedEvent() {
  CollectorRig collecting;
  AnalyticsServers& services = collecting.services;
  UpdateRig& rig = collecting.rig;
  // Only the post's end may let the quit go.
  rig.manager->setUpdatedEventWaitMsec(10 * kWaitMs);
  std::size_t collectedAtQuit = 0;
  // Records how many posts had reached the collector when the quit ran, proving the event was sent
  // before it.
  rig.manager->setQuitFunction([&] {
    ++rig.quits;
    collectedAtQuit = services.collector.RequestCount("/mp/collect");
  });
  QVERIFY(rig.check());
  rig.manager->installUpdate();
  QVERIFY(rig.waitStatus(Status::Installing));
  // It reaches the collector during the start delay.
  QVERIFY(QTest::qWaitFor([&] { return services.collector.StalledCount() == 1; }, kWaitMs));
  QVERIFY(rig.runner->runs.isEmpty());

  // The installer starts on fire(), but the quit waits because the collector still holds its
  // answer.
  rig.timer->fire();
  QCOMPARE(rig.runner->runs.size(), 1);
  QCOMPARE(rig.quits, 0);  // the collector has not answered
  // Once the held answer is released the post ends, and the quit follows.
  services.collector.ReleaseStalls();
  QVERIFY(QTest::qWaitFor([&] { return rig.quits == 1; }, kWaitMs));
  QCOMPARE(collectedAtQuit, 1u);
  const QList<QJsonObject> kCollected = services.collected();
  QCOMPARE(kCollected.size(), 1);
  QCOMPARE(firstEvent(kCollected[0]).value("name").toString(), QStringLiteral("orbis_update_version"));
}

// With a 100 ms wait, the quit comes from the wait running out while the collector still holds the
// post.
void SoftwareUpdateTest::quitGivesUpOnAStalledCollector() {
  CollectorRig collecting;
  AnalyticsServers& services = collecting.services;
  UpdateRig& rig = collecting.rig;
  LogCapture log;
  QVERIFY(collecting.reachInstallingWithShortEventWait());
  rig.timer->fire();
  QCOMPARE(rig.runner->runs.size(), 1);
  QVERIFY(QTest::qWaitFor([&] { return rig.quits == 1; }, kWaitMs));
  QVERIFY(log.contains(QStringLiteral("handleUpdatedEventWaitOver : The update event was not posted in time")));
  // One quit only, also when the post ends later.
  QVERIFY(collecting.reports->isEmpty());
  services.collector.ReleaseStalls();
  // The post's later end is reported, and the quit count stays at one.
  QVERIFY(collecting.waitUpdatedEventEnded());
  QCOMPARE(rig.quits, 1);
}

// Each row alters the verified installer during the start delay: one extra byte, a flipped bit at
// the same size, or the file gone.
void SoftwareUpdateTest::installerChangedBeforeItsStartStartsNothing_data() {
  QTest::addColumn<QString>("change");  // "append", "rewrite" or "remove"
  QTest::newRow("byte appended") << "append";
  QTest::newRow("same size, other content") << "rewrite";
  QTest::newRow("removed") << "remove";
}

void SoftwareUpdateTest::installerChangedBeforeItsStartStartsNothing() {
  QFETCH(QString, change);
  CollectorRig collecting;
  UpdateRig& rig = collecting.rig;
  LogCapture log;
  QVERIFY(collecting.reachInstallingWithShortEventWait());
  // The download's check has passed and the event is on its way.
  QVERIFY(QTest::qWaitFor([&] { return collecting.services.collector.StalledCount() == 1; }, kWaitMs));

  // Someone changes the installer during the start delay.
  const QString kProgram = rig.tempDir->path() + QStringLiteral("/OrbiscopeSetup.exe");
  if (change == "remove") {
    QVERIFY(QFile::remove(kProgram));
  } else {
    QByteArray content = readFile(kProgram);
    QVERIFY(!content.isEmpty());
    if (change == "append") content.append('\0');
    // XOR with 0x01 flips the lowest bit of the middle byte, keeping the size so only a content
    // check notices.
    if (change == "rewrite") content[content.size() / 2] = char(content[content.size() / 2] ^ 0x01);
    QFile file(kProgram);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
  }
  QSignalSpy statusSpy(rig.manager.get(), &CSoftwareUpdateManager::statusChanged);
  // The installer is checked against its signature again at start, so each change stops it from
  // running and moves the status once, to InstallUpdate.
  rig.timer->fire();
  QVERIFY(rig.runner->runs.isEmpty());
  QCOMPARE(rig.manager->getStatus(), int(Status::InstallUpdate));
  QCOMPARE(statusSpy.count(), 1);
  QVERIFY2(log.contains(QStringLiteral("startInstallerAndQuit : The installer's signature does not verify:")),
           qPrintable(log.lines().join('\n')));
  QCOMPARE(rig.quits, 0);

  // Neither the end of the event's wait nor that of its post quits a program that started nothing.
  const QString kWaitOver = QStringLiteral("handleUpdatedEventWaitOver : The update event was not posted in time");
  // Both endings of the event are awaited in turn, and neither may quit a program whose installer
  // never started.
  QVERIFY(QTest::qWaitFor([&] { return log.contains(kWaitOver); }, kWaitMs));
  QCOMPARE(rig.quits, 0);
  collecting.services.collector.ReleaseStalls();
  QVERIFY(collecting.waitUpdatedEventEnded());
  QCOMPARE(rig.quits, 0);
  QVERIFY(rig.runner->runs.isEmpty());
  QCOMPARE(rig.manager->getStatus(), int(Status::InstallUpdate));
}

// The module exposes the manager through properties and invokable methods called by name, as a UI
// would.
void SoftwareUpdateTest::moduleRelaysManager() {
  UpdateRig rig;
  rig.offerHeldInstaller();
  CSoftwareUpdateModule module(rig.manager);
  QSignalSpy statusSpy(&module, &CSoftwareUpdateModule::statusChanged);
  QSignalSpy progressSpy(&module, &CSoftwareUpdateModule::downloadProgressChanged);
  QVERIFY(QMetaObject::invokeMethod(&module, "checkUpdate"));
  QVERIFY(QTest::qWaitFor([&] { return module.property("status").toInt() == Status::InstallUpdate; }, kWaitMs));
  QCOMPARE(statusSpy.count(), 2);
  QVERIFY(QMetaObject::invokeMethod(&module, "installUpdate"));
  // Downloading is visible on the module as soon as installUpdate returns, making the third status
  // change.
  QCOMPARE(module.property("status").toInt(), int(Status::Downloading));
  QCOMPARE(statusSpy.count(), 3);
  QVERIFY(rig.waitHeld());
  progressSpy.clear();
  // A progress report for the manager's own index reaches the module as one
  // downloadProgressChanged and its property.
  emit rig.downloads->taskProgress(CSoftwareUpdateManager::kDownloadIndex, 0.4);
  QCOMPARE(progressSpy.count(), 1);
  QCOMPARE(module.property("downloadProgress").toDouble(), 0.4);
  module.stopDownload();
  // Stopping returns to InstallUpdate as the fourth status change.
  QVERIFY(QTest::qWaitFor([&] { return module.property("status").toInt() == Status::InstallUpdate; }, kWaitMs));
  QCOMPARE(statusSpy.count(), 4);
}

// Resetting only turns an up-to-date result back into Check; an offer or a requirement remains.
void SoftwareUpdateTest::resetStatus_data() {
  QTest::addColumn<QString>("latest");
  QTest::addColumn<QString>("force");
  QTest::addColumn<int>("before");
  QTest::addColumn<int>("after");
  QTest::newRow("up to date becomes idle") << "1.0" << "" << int(Status::IsLatestVersion) << int(Status::Check);
  QTest::newRow("offer stays") << "1.1" << "" << int(Status::InstallUpdate) << int(Status::InstallUpdate);
  QTest::newRow("requirement stays") << "1.1" << "1.1" << int(Status::ForceUpdate) << int(Status::ForceUpdate);
}

void SoftwareUpdateTest::resetStatus() {
  QFETCH(QString, latest);
  QFETCH(QString, force);
  QFETCH(int, before);
  QFETCH(int, after);
  UpdateRig rig;
  rig.application->version = QStringLiteral("1.0");
  rig.serveDocument(latest, force);
  CSoftwareUpdateModule module(rig.manager);
  QVERIFY(rig.check());
  QCOMPARE(module.property("status").toInt(), before);
  QSignalSpy statusSpy(&module, &CSoftwareUpdateModule::statusChanged);
  QVERIFY(QMetaObject::invokeMethod(&module, "resetStatus"));
  QCOMPARE(module.property("status").toInt(), after);
  // No signal is emitted when the status stays the same.
  QCOMPARE(statusSpy.count(), before == after ? 0 : 1);
}

// Both rows serve the demo catalogue folder; only the signed copy's installer passes verification.
void SoftwareUpdateTest::demoCatalogueUpdate_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("starts");
  // The build signs its copy of the demo catalogue with the demo key; the source folder's
  // installers carry no signature.
  QTest::newRow("signed copy") << QStringLiteral(ORBIS_SIGNED_DEMO_CATALOGUE) << true;
  QTest::newRow("unsigned source") << QString::fromStdString(DemoCatalogueServer::SourceFolder()) << false;
}

void SoftwareUpdateTest::demoCatalogueUpdate() {
  QFETCH(QString, folder);
  QFETCH(bool, starts);
  DemoCatalogueServer demo(folder.toStdString());
  // No key named in the settings: the maker's key is the demo key.
  testsupport::TempDir settingsFolder;
  QSettings settings(QString::fromStdString(settingsFolder.File("settings.ini")), QSettings::IniFormat);
  UpdateRig rig(demo.CatalogueBaseUrl(), CEd25519SignatureVerifier::publicKeyFromSettings(settings));
  // The demo document's latestVersion must parse, and must be above the running 0.1 for the check
  // to end in InstallUpdate.
  const QString kLatest = QJsonDocument::fromJson(QByteArray::fromStdString(
                                                      demo.Document("catalogue/orbiscope/applicationInfo.json")))
                              .object()
                              .value(QStringLiteral("latestVersion"))
                              .toString();
  QVERIFY(!QVersionNumber::fromString(kLatest).isNull());
  rig.application->version = QStringLiteral("0.1");
  QVERIFY(rig.check());
  QCOMPARE(rig.manager->getStatus(), int(Status::InstallUpdate));
  rig.manager->installUpdate();
  // Waits only for the download to end, since the unsigned row ends in InstallUpdate instead of
  // Installing.
  QVERIFY(QTest::qWaitFor([&] { return rig.manager->getStatus() != Status::Downloading; }, kWaitMs));
  // Without a signature the download ends there; nothing is left to start.
  QCOMPARE(rig.manager->getStatus(), int(starts ? Status::Installing : Status::InstallUpdate));
  if (starts) rig.timer->fire();
  QCOMPARE(rig.runner->runs.size(), starts ? 1 : 0);
  QCOMPARE(rig.quits, starts ? 1 : 0);
  if (starts) {
    // The started installer must be byte for byte the file served from the demo catalogue.
    QCOMPARE(rig.runner->runs[0].program, rig.tempDir->path() + QStringLiteral("/OrbiscopeSetup.exe"));
    QCOMPARE(readFile(rig.runner->runs[0].program),
             readFile(folder + QStringLiteral("/catalogue/orbiscope/OrbiscopeSetup.exe")));
  }
}

// Runs the test functions under a QCoreApplication, without a GUI, giving the event loop the
// qWaitFor polls need.
QTEST_GUILESS_MAIN(SoftwareUpdateTest)
#include "SoftwareUpdateTest.moc"
