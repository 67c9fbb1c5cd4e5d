// The pure pieces of the start-up: the graphics-adapter query and its decision, the sign-in
// environment of each server mode, the module table and the display-control log stream.
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "CBrowserLauncher.h"
#include "CConfigModule.h"
#include "COAuthController.h"
#include "CGoogleAnalyticsManager.h"
#include "catalogue/CApplicationModule.h"
#include "CModuleFactory.h"
#include "CModuleRealFactory.h"
#include "CMonitorModule.h"
#include "CSystemEventManager.h"
#include "CSystemStatusModule.h"
#include "Controller.h"
#include "GpuVendorQuery.h"
#include "LogCapture.h"
#include "OrbiscopeMain.h"
#include "catalogue/CApplicationDetailModule.h"
#include "catalogue/CLocalDataManager.h"
#include "catalogue/CRemoteDataModule.h"
#include "testsupport/RefusedPort.h"

namespace {
// Stands in for the browser in the sign-in test: openUrl reports success and opens nothing.
class NoBrowser : public CBrowserLauncher {
 public:
  bool openUrl(const QUrl&) override { return true; }
};
}  // namespace

class StartupUnitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(mFolder.isValid());
    // These are set on the test process before any module below is built, so the modules see paths
    // inside mFolder.
    qputenv("XDG_DATA_HOME", mFolder.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", mFolder.filePath("config").toUtf8());
    qputenv("ORBIS_SIM_DESK", mFolder.filePath("desk.json").toUtf8());
    // A zero port would mean no refused port was obtained, and analytics and location lookups must
    // point at one.
    QVERIFY(mNoService.Port() != 0);
    qputenv("ORBIS_ANALYTICS_BASE_URL", QByteArray::fromStdString(mNoService.BaseUrl()));
    qputenv("ORBIS_GEOIP_BASE_URL", QByteArray::fromStdString(mNoService.BaseUrl()));
  }

  void intelDecision_data() {
    QTest::addColumn<QString>("vendorText");
    QTest::addColumn<bool>("intel");
    QTest::newRow("intel by name") << "adaptercompatibility\nintel corporation" << true;
    QTest::newRow("intel beside another maker") << "adaptercompatibility\nnvidia\nintel" << true;
    // The Intel vendor id counts even when it follows another maker's id.
    QTest::newRow("intel by vendor id") << "0x10de\n0x8086" << true;
    QTest::newRow("another maker by name") << "adaptercompatibility\nadvanced micro devices, inc."
                                           << false;
    QTest::newRow("another maker by vendor id") << "0x1002" << false;
    // isIntelGpuVendor gets text that queryGpuVendor has already lower-cased, so upper-case text
    // is not matched.
    QTest::newRow("upper case is never searched") << "INTEL" << false;
    QTest::newRow("empty") << "" << false;
  }

  void intelDecision() {
    QFETCH(QString, vendorText);
    QFETCH(bool, intel);
    QCOMPARE(isIntelGpuVendor(vendorText), intel);
  }

  void vendorQuery_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower-cased and trimmed") << "printf '  0x8086\\nIntel Corp  \\n'"
                                             << "0x8086\nintel corp";
    // A non-zero exit code does not discard the output, which still comes back lower-cased.
    QTest::newRow("failing program still answers") << "printf 'AMD'; exit 3" << "amd";
    // A program killed by a signal yields an empty string.
    QTest::newRow("killed program") << "kill -9 $$" << "";
    // Against the 300 ms limit below, a 30-second sleep is cut off and yields an empty string.
    QTest::newRow("slower than the time-out") << "exec sleep 30" << "";
  }

  void vendorQuery() {
    QFETCH(QString, script);
    QFETCH(QString, expected);
    // The shell runs each script, and the third field is the time-out in milliseconds.
    const GpuVendorQuery kQuery{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, 300};
    QCOMPARE(queryGpuVendor(kQuery), expected);
  }

  void vendorQueryOfMissingProgram() {
    // A program that cannot be started yields an empty string, not an error.
    const GpuVendorQuery kQuery{mFolder.filePath("no-such-program"), {}, 1000};
    QCOMPARE(queryGpuVendor(kQuery), QString());
  }

  void configuredVendorProgram() {
    qputenv("ORBIS_GPU_VENDOR_PROGRAM", "/bin/true");
    const GpuVendorQuery kQuery = GpuVendorQuery::configured();
    // The variable is removed right after reading so that later tests do not see it; the query
    // already holds its value.
    qunsetenv("ORBIS_GPU_VENDOR_PROGRAM");
    QCOMPARE(kQuery.program, QStringLiteral("/bin/true"));
    QVERIFY(kQuery.arguments.isEmpty());
    QCOMPARE(kQuery.timeoutMs, 1000);
  }

  void serverModes_data() {
    QTest::addColumn<int>("serverMode");
    QTest::addColumn<int>("oauthMode");
    QTest::newRow("development") << 0 << 1;
    QTest::newRow("staging") << 1 << 1;
    QTest::newRow("official") << 2 << 0;
    // Only 0 and 1 map to OAuth mode 1; any other value, above or below, gives 0.
    QTest::newRow("unknown above") << 3 << 0;
    QTest::newRow("unknown below") << -1 << 0;
  }

  void serverModes() {
    QFETCH(int, serverMode);
    QFETCH(int, oauthMode);
    QCOMPARE(Controller::oauthServerModeFor(serverMode), oauthMode);
  }

  void moduleTable() {
    CModuleFactory factory;
    using Keys = CModuleRealFactory;
    const auto kMonitor = factory.get<CMonitorModule>(Keys::kMonitorModuleKey);
    QVERIFY(kMonitor);
    // A second get returns the same object and builds no new one.
    QCOMPARE(factory.get<CMonitorModule>(Keys::kMonitorModuleKey), kMonitor);
    QVERIFY(factory.get<CSystemEventManager>(Keys::kSystemEventManagerKey));
    QVERIFY(factory.get<CRemoteDataModule>(Keys::kRemoteDataModuleKey));
    QVERIFY(factory.get<CLocalDataManager>(Keys::kLocalDataManagerKey));
    QVERIFY(factory.get<CConfigModule>(Keys::kConfigModuleKey));
    QVERIFY(factory.get<CSystemStatusModule>(Keys::kSystemStatusModuleKey));
    QVERIFY(factory.get<CApplicationDetailModule>(Keys::kApplicationDetailModuleKey));
    QVERIFY(factory.get<CApplicationModule>(Keys::kApplicationModuleKey));
    QVERIFY(factory.get<CGoogleAnalyticsManager>(Keys::kGoogleAnalyticsManagerKey));
    // The self-update module is not part of this program.
    QTest::ignoreMessage(QtWarningMsg, "[ CModuleFactory::get ] No find object");
    // No object exists for the self-update key, so get returns null and logs the warning that
    // ignoreMessage expects.
    QVERIFY(!factory.get<QObject>(Keys::kSoftwareUpdateModuleKey));
    // Every module is kept under the name of its class, built once.
    QCOMPARE(kMonitor.use_count(), 2);
  }

  void moduleTableRefusals_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("key outside the table") << "class CRemoteInfo";
    QTest::newRow("key of another type") << "class CConfigModule";
    QTest::newRow("g++'s type name") << "14CMonitorModule";
  }

  void moduleTableRefusals() {
    QFETCH(QString, key);
    CModuleFactory factory;
    QTest::ignoreMessage(QtWarningMsg, "[ CModuleFactory::get ] No find object");
    // Keys must match exactly and name a module of the requested type: an unknown class, another
    // module's key and the g++ typeid name all return null.
    QVERIFY(!factory.get<CMonitorModule>(key));
  }

  void clearedTableReleasesItsModules() {
    CModuleFactory factory;
    std::weak_ptr<CMonitorModule> monitor =
        factory.get<CMonitorModule>(CModuleRealFactory::kMonitorModuleKey);
    QVERIFY(!monitor.expired());
    // clear drops the table's references, and with no other owner the module is destroyed; later
    // gets do not rebuild it.
    factory.clear();
    QVERIFY(monitor.expired());
    QTest::ignoreMessage(QtWarningMsg, "[ CModuleFactory::get ] No find object");
    QVERIFY(!factory.get<CMonitorModule>(CModuleRealFactory::kMonitorModuleKey));
  }

  void pluggedBuilder() {
    CModuleRealFactory builders;
    auto sender = std::make_shared<int>(7);
    // An existing key is accepted and its builder is replaced by this one.
    QVERIFY(builders.setBuilder(CModuleRealFactory::kSoftwareUpdateModuleKey,
                                [sender] { return std::any(sender); }));
    // A key that is not in the list is refused rather than added.
    QVERIFY(!builders.setBuilder(QStringLiteral("class CRemoteInfo"), [] { return std::any(); }));
    QStringList keys;
    for (const CModuleRealFactory::Builder& kBuilder : builders.builders()) {
      keys << kBuilder.key;
      if (kBuilder.key == CModuleRealFactory::kSoftwareUpdateModuleKey) {
        // The plugged builder's std::any holds the very shared_ptr it captured, so the two
        // pointers compare equal.
        QCOMPARE(std::any_cast<std::shared_ptr<int>>(kBuilder.build()), sender);
      }
    }
    // builders() keeps this fixed order, and replacing a builder does not move its key.
    QCOMPARE(keys, (QStringList{"class CApplicationModule", "class CMonitorModule",
                                "class CSystemEventManager", "class CRemoteDataModule",
                                "class CLocalDataManager", "class CSoftwareUpdateModule",
                                "class CConfigModule", "class CSystemStatusModule",
                                "class CGoogleAnalyticsManager", "class CApplicationDetailModule"}));
  }

  void quittingCancelsTheSignInOnce() {
    COAuthController signIn(std::make_shared<NoBrowser>());
    signIn.setServerMode(COAuthController::Prod);
    QSignalSpy cancelled(&signIn, &COAuthController::authCancelled);
    connectSignInCancel(QCoreApplication::instance(), &signIn);
    // The repeated call must not add a second cancel: one quit has to give exactly one
    // authCancelled.
    connectSignInCancel(QCoreApplication::instance(), &signIn);
    QVERIFY(signIn.startLoginAttempt(false));
    QVERIFY(signIn.oauthFlowActive());
    // The quit is posted with zero delay, so exec enters the event loop and returns as soon as the
    // quit runs.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!signIn.oauthFlowActive());
  }

  void screenkeepLogIsUtf8() {
    const QString kPath = mFolder.filePath("screenkeep.log");
    QFile::remove(kPath);
    // The same path is opened twice, and the final comparison against two plain UTF-8 lines shows
    // that the second open appends and writes nothing before its line.
    for (int run = 0; run < 2; ++run) {
      auto stream = openScreenkeepLogStream(kPath);
      QVERIFY(stream->is_open());
      *stream << L"Kl\u00e4rung \u2713 \u6e2c\n";
      stream->close();
      // fail() after close shows whether writing or converting the wide characters failed.
      QVERIFY(!stream->fail());
    }
    QFile file(kPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kLine = QStringLiteral("Kl\u00e4rung \u2713 \u6e2c\n").toUtf8();
    QCOMPARE(file.readAll(), kLine + kLine);
  }

 private:
  // Holds the desk, data, config and log files for the whole test case; the environment set in
  // initTestCase points into it.
  QTemporaryDir mFolder;
  // A port that refuses connections, used as the analytics and location service address.
  testsupport::RefusedPort mNoService;
};

QTEST_GUILESS_MAIN(StartupUnitTest)
#include "StartupUnitTest.moc"
