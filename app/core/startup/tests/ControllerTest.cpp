// The controller over the real modules, against the demo desk and the demo catalogue served
// on loopback: the first start, the offline start from the cache, failing loads and the
// thread the records reach the modules on.
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>

#include "CModuleFactory.h"
#include "CModuleRealFactory.h"
#include "CMonitorInfoEnum.h"
#include "CNetworkConnectivityProbe.h"
#include "CSystemEventNetworkMonitor.h"
#include "Controller.h"
#include "ControllerFactory.h"
#include "CurlGlobal.h"
#include "DemoCatalogueServer.h"
#include "LogCapture.h"
#include "catalogue/CApplicationDetailManager.h"
#include "catalogue/CLocalDataManager.h"
#include "catalogue/CRemoteDataManager.h"
#include "catalogue/CRemoteInfo.h"
#include "testsupport/RefusedPort.h"

namespace {

// The demo catalogue's application names; versions() reads them in this order, and their count is
// the expected size of the cache and of the list model.
const QStringList kDemoApplications = {"Huetrace+", "Kindlewick Refresh Kit", "Quillon Manager",
                                       "Tessera", "Tintwise Display Manager"};

// A connectivity probe whose answer the test can change while running; the flag is atomic because
// the network monitor reads it from its own thread while the test writes it.
class SwitchableProbe : public CNetworkConnectivityProbe {
 public:
  explicit SwitchableProbe(bool connected) : connected(connected) {}
  bool isConnected() override { return connected; }
  std::atomic<bool> connected;
};

// A catalogue module whose load can be made to fail; counts its loads and resync starts.
class ScriptedRemoteDataModule : public CRemoteDataModule {
 public:
  enum Failure { None, StdException, OtherException };
  // Wraps a real remote data manager, so only the catalogue load and the resync timer are
  // scripted.
  explicit ScriptedRemoteDataModule(Failure failure)
      : CRemoteDataModule(CModuleRealFactory().createRemoteDataManager()), mFailure(failure) {}
  // The count goes up before any throw, so fetches also counts loads that failed; with None it
  // returns false without loading anything.
  bool fetchRemoteData() override {
    ++fetches;
    if (mFailure == StdException) throw std::runtime_error("catalogue broke");
    // Not derived from std::exception, so only the controller's catch-all branch can log it, as
    // the "other exception" row expects.
    if (mFailure == OtherException) throw 42;
    return false;
  }
  // Only counts; the base timer is never started, so no later reload runs behind the test's back.
  void startResyncTimer() override { ++resyncStarts; }
  std::atomic<int> fetches{0};
  std::atomic<int> resyncStarts{0};

 private:
  Failure mFailure;
};

// Notes what reaches the detail module, and on which thread.
class RecordingDetailModule : public CApplicationDetailModule {
 public:
  RecordingDetailModule() : CApplicationDetailModule(std::make_shared<CApplicationDetailManager>()) {}
  // The thread is recorded before the base is called, so the real module still stores the details
  // that versions() reads.
  void setApplicationDetailPropertiesList(const std::vector<CApplicationDetailProperties>& kList,
                                          const bool& kConnected) override {
    threads << QThread::currentThread();
    detailCount = int(kList.size());
    CApplicationDetailModule::setApplicationDetailPropertiesList(kList, kConnected);
  }
  void setApplicationBasicPropertiesList(
      const std::vector<CApplicationBasicProperties>& kRecords) override {
    // Throws before anything is recorded, so a failing call adds no entry to threads.
    if (throwOnRecords) throw std::runtime_error("detail broke");
    threads << QThread::currentThread();
    names.clear();
    for (const CApplicationBasicProperties& kRecord : kRecords) names << kRecord.displayName;
    CApplicationDetailModule::setApplicationBasicPropertiesList(kRecords);
  }
  QList<QThread*> threads;
  QStringList names;
  int detailCount = -1;
  bool throwOnRecords = false;
};

// The program's modules, fresh from the builders, handed to a controller of the test's own.
struct Rig {
  // The one-hour default poll keeps the network monitor from checking again during a test;
  // networkReturnReloadsTheCatalogue passes 5 ms so the flip to connected is seen quickly.
  explicit Rig(bool networkConnected = true,
               std::chrono::milliseconds networkPoll = std::chrono::hours(1))
      : probe(std::make_shared<SwitchableProbe>(networkConnected)) {
    ControllerFactory::handModules(modules, controller);
    // Set after handModules, so the recording module is the controller's detail module when the
    // test starts.
    controller.setApplicationDetailModule(detail);
    controller.setNetworkMonitorFactory(
        [kProbe = probe, networkPoll](std::shared_ptr<CSystemStatusModule> status) {
          // The lambda copies the shared probe, so the monitor reads the same object that the test
          // changes through rig.probe.
          return new CSystemEventNetworkMonitor(std::move(status), nullptr, kProbe, networkPoll);
        });
  }
  // Connects the modules first and then initializes; as the first test relies on, initialize
  // returns only when the results of the scan and of the load have arrived.
  void start() {
    controller.connectModules();
    controller.initialize();
  }
  QStringList monitorModels() const {
    QStringList models;
    CMonitorListModel* pModel = controller.monitorModule()->monitorListModel();
    for (int i = 0; i < pModel->rowCount(); ++i) {
      models << pModel->index(i).data(CMonitorInfoEnum::ModelNameRole).toString();
    }
    return models;
  }
  // One entry for each demo name, in the order of kDemoApplications; an empty string means no
  // version is known, which is what the offline test expects for every name.
  QStringList versions() const {
    QStringList result;
    for (const QString& kName : kDemoApplications) {
      result << controller.applicationDetailModule()->getVersion(kName);
    }
    return result;
  }

  // Members are destroyed in reverse order, so the controller goes first, then the module factory,
  // and the detail module and probe last.
  std::shared_ptr<SwitchableProbe> probe;
  std::shared_ptr<RecordingDetailModule> detail = std::make_shared<RecordingDetailModule>();
  CModuleFactory modules;
  Controller controller;
};

}  // namespace

class ControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // libcurl's global state is set up once for the whole run and torn down in cleanupTestCase.
  void initTestCase() {
    QVERIFY(setUpCurlGlobal());
    // Usage events and the location lookup stay on this machine.
    QVERIFY(mNoService.Port() != 0);
    qputenv("ORBIS_ANALYTICS_BASE_URL", QByteArray::fromStdString(mNoService.BaseUrl()));
    qputenv("ORBIS_GEOIP_BASE_URL", QByteArray::fromStdString(mNoService.BaseUrl()));
  }

  // Each test gets a new temporary folder for its data and its copy of the demo desk, plus a new
  // catalogue server, so request counts start at zero.
  void init() {
    mFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(mFolder->isValid());
    qputenv("XDG_DATA_HOME", mFolder->filePath("data").toUtf8());
    qputenv("ORBIS_SIM_DESK", mFolder->filePath("desk.json").toUtf8());
    QVERIFY(QFile::copy(QStringLiteral(ORBIS_SIM_DEMO_DESK), mFolder->filePath("desk.json")));
    mServer = std::make_unique<DemoCatalogueServer>(DemoCatalogueServer::SourceFolder());
    pointCatalogueAt(mServer->CatalogueBaseUrl());
  }

  void cleanup() {
    mServer.reset();
    mFolder.reset();
  }

  void cleanupTestCase() {
    Controller::releaseInstance();
    // The modules' own pools end with them; the loads' pool is waited for by the tear-down.
    CModuleFactory::instance()->clear();
    // libcurl's global state goes last, after the controller and the modules, the same order
    // orbiscopeMain uses.
    tearDownCurlGlobal();
  }

  void firstStartFillsTheWindowsModels() {
    Rig rig;
    rig.start();
    // Everything the scan and the load posted has landed when initialize returns.
    QCOMPARE(rig.monitorModels(), (QStringList{"ZD5017", "ZE5391"}));
    QCOMPARE(rig.controller.monitorModule()->getMonitorModelNameSet(),
             (QSet<QString>{"ZD5017", "ZE5391"}));
    QVERIFY(!rig.controller.systemStatusModule()->showLoadingMask());
    QVERIFY(!rig.controller.systemStatusModule()->showNetworkDisconnect());
    QVERIFY(!rig.controller.remoteDataModule()->getExplorePosts().isEmpty());
    QVERIFY(!rig.versions().contains(QString()));
    // The cache holds every demo application, so the load wrote each of them to local storage.
    QCOMPARE(cachedApplications(rig), kDemoApplications.size());
    QCOMPARE(rig.controller.applicationModule()->applicationListModel()->rowCount(),
             kDemoApplications.size());
    // The application list sees the scanned monitors: at least one entry supports them.
    int supported = 0;
    // Adds up one boolean per row; a sum above zero means at least one application matched a
    // scanned monitor.
    for (int i = 0; i < kDemoApplications.size(); ++i) {
      supported += rig.controller.applicationModule()->getIsApplicationSupportMonitorConnected(i);
    }
    QVERIFY(supported > 0);
  }

  void networkReturnReloadsTheCatalogue() {
    Rig rig(false, std::chrono::milliseconds(5));
    QSignalSpy reconnected(&rig.controller, &Controller::networkReconnected);
    rig.start();
    const std::string kList = DemoCatalogueServer::CataloguePath("applicationList.json");
    // The probe reports offline, yet the first start still asks for the list once; the reconnect
    // must raise this count from 1 to 2.
    QCOMPARE(mServer->Server().RequestCount(kList), 1u);
    // The connectivity thread has seen the network gone before it comes back.
    QTRY_VERIFY(rig.controller.systemStatusModule()->showNetworkDisconnect());
    rig.probe->connected = true;
    // Waits for networkReconnected, which comes once the 5 ms poll sees the probe's new answer.
    QVERIFY(reconnected.wait());
    QCOMPARE(mServer->Server().RequestCount(kList), 2u);
    QVERIFY(!rig.controller.systemStatusModule()->showLoadingMask());
    QVERIFY(!rig.controller.systemStatusModule()->showNetworkDisconnect());
  }

  void offlineStartShowsTheCache() {
    QStringList onlineNames;
    {
      Rig online;
      online.start();
      onlineNames = online.detail->names;
    }
    QCOMPARE(onlineNames.size(), kDemoApplications.size());
    const testsupport::RefusedPort kRefused;
    QVERIFY(kRefused.Port() != 0);
    pointCatalogueAt(kRefused.BaseUrl());
    LogCapture log;
    Rig offline(false);
    offline.start();
    QVERIFY(log.contains("Cannot connect to network!"));
    QVERIFY(offline.controller.systemStatusModule()->showNetworkDisconnect());
    QVERIFY(!offline.controller.systemStatusModule()->showLoadingMask());
    // The same names as the online start, so these could only have come from the cache, since the
    // catalogue now points at a refused port.
    QCOMPARE(offline.detail->names, onlineNames);
    QCOMPARE(offline.detail->detailCount, 0);
    // No details reached the module (detailCount is 0), so every version is empty.
    QCOMPARE(offline.versions(), QStringList(kDemoApplications.size(), QString()));
    QCOMPARE(offline.monitorModels(), (QStringList{"ZD5017", "ZE5391"}));
  }

  void loadWithoutApplicationsKeepsTheCache() {
    {
      Rig online;
      online.start();
      QCOMPARE(cachedApplications(online), kDemoApplications.size());
    }
    // One folder per demo application, so every application's info request gets a 404.
    for (const char* pFolder : {"TintwiseDisplayManager", "Huetrace", "KindlewickRefreshKit",
                                "QuillonManager", "Tessera"}) {
      mServer->Server().Set(
          DemoCatalogueServer::CataloguePath(std::string(pFolder) + "/applicationInfo.json"),
          testsupport::HttpReply::Status(404));
    }
    LogCapture log;
    Rig failing;
    failing.start();
    QVERIFY(log.contains("Successfully connect to network!"));
    // A load in which every application fails still reports the network as connected and leaves
    // all five cached entries in place.
    QCOMPARE(cachedApplications(failing), kDemoApplications.size());
  }

  // Three places a failure can come from: the load on the pool thread throws a standard exception
  // or some other value, or the detail module throws while the records are delivered on the GUI
  // thread. All three show up under the same log prefix.
  void escapingExceptionEndsTheLoad_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("detailThrows");
    QTest::addColumn<QString>("warning");
    QTest::newRow("standard exception")
        << int(ScriptedRemoteDataModule::StdException) << false
        << "[ ControllerPrivate::initialize ] loadApplicationList exception: catalogue broke";
    QTest::newRow("other exception") << int(ScriptedRemoteDataModule::OtherException) << false
                                     << "[ ControllerPrivate::initialize ] loadApplicationList unknown exception";
    QTest::newRow("exception on the GUI thread")
        << int(ScriptedRemoteDataModule::None) << true
        << "[ ControllerPrivate::initialize ] loadApplicationList exception: detail broke";
  }

  void escapingExceptionEndsTheLoad() {
    QFETCH(int, failure);
    QFETCH(bool, detailThrows);
    QFETCH(QString, warning);
    Rig rig(false);
    auto remote = std::make_shared<ScriptedRemoteDataModule>(ScriptedRemoteDataModule::Failure(failure));
    rig.controller.setRemoteDataModule(remote);
    rig.detail->throwOnRecords = detailThrows;
    LogCapture log;
    rig.start();
    QVERIFY2(log.contains(warning), qPrintable(log.lines().join('\n')));
    QVERIFY(!rig.controller.systemStatusModule()->showLoadingMask());
    // The resync timer is started even though the load threw.
    QCOMPARE(remote->resyncStarts.load(), 1);
    QCOMPARE(rig.monitorModels(), (QStringList{"ZD5017", "ZE5391"}));
    // The lock was let go: the next load runs.
    rig.controller.restartConnectRemote();
    // A second fetch runs, so the first failed load did not keep the controller's lock.
    QCOMPARE(remote->fetches.load(), 2);
    QCOMPARE(remote->resyncStarts.load(), 2);
  }

  void initializeRunsOnce() {
    Rig rig(false);
    auto remote = std::make_shared<ScriptedRemoteDataModule>(ScriptedRemoteDataModule::None);
    rig.controller.setRemoteDataModule(remote);
    rig.start();
    QTest::ignoreMessage(QtWarningMsg, "[ ControllerPrivate::initialize ] Already initialized");
    // A second initialize only logs the warning; the fetch count of 1 shows that no second load
    // began.
    rig.controller.initialize();
    QCOMPARE(remote->fetches.load(), 1);
  }

  void qmlSeesTheControllerAndItsEnumerations_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QVariant>("value");
    // Each row adds its expression to this prefix, which imports the Controller module and exposes
    // the result as the value property.
    const QString kHead = QStringLiteral("import QtQml\nimport Controller\nQtObject { property var value: ");
    QTest::newRow("application status") << kHead + "ApplicationInfoEnum.UpdateToDate }" << QString()
                                        << QVariant(2);
    QTest::newRow("server mode") << kHead + "ConfigDataEnum.Official }" << QString() << QVariant(2);
    QTest::newRow("monitor list before the start")
        << kHead + "Controller.monitorModule.monitorListModel.rowCount() }" << QString() << QVariant(0);
    QTest::newRow("catalogue module") << kHead + "Controller.remoteDataModule !== null }" << QString()
                                      << QVariant(true);
    QTest::newRow("enumeration object refused")
        << QStringLiteral("import Controller\nApplicationInfoEnum {}")
        << QStringLiteral("Not creatable as it is an enum type") << QVariant();
    QTest::newRow("unregistered enumeration") << kHead + "typeof CMonitorInfoEnum }" << QString()
                                              << QVariant("undefined");
  }

  void qmlSeesTheControllerAndItsEnumerations() {
    QFETCH(QString, source);
    QFETCH(QString, error);
    QFETCH(QVariant, value);
    ControllerFactory factory;
    const ControllerFactory::SingletonProvider kProvider = factory.prepareModules();
    // A static local, so the QML types are registered only once, on the first data row, and later
    // rows reuse that registration.
    static const bool kRegistered = [kProvider] {
      ControllerFactory::registerQmlTypes(kProvider);
      return true;
    }();
    QVERIFY(kRegistered);
    {
      QQmlEngine engine;
      QQmlComponent component(&engine);
      component.setData(source.toUtf8(), QUrl());
      // Declared after the engine, so the object is deleted before the engine when the block ends.
      std::unique_ptr<QObject> object(component.create());
      if (!error.isEmpty()) {
        QVERIFY(!object);
        QVERIFY2(component.errorString().contains(error), qPrintable(component.errorString()));
      } else {
        QVERIFY2(object, qPrintable(component.errorString()));
        const QVariant kRead = object->property("value");
        // Compared as text, so an integer and a JavaScript number of equal value match; an invalid
        // read counts as empty text.
        QCOMPARE(kRead.isValid() ? kRead.toString() : QString(), value.isValid() ? value.toString() : QString());
      }
    }
  }

  void recordsReachTheModulesOnTheGuiThread() {
    Rig rig(false);
    rig.start();
    rig.controller.restartConnectRemote();
    // Four recorded calls, from the start's load and from restartConnectRemote's; although the
    // load runs on a pool thread, each call ran on the test's own thread.
    QCOMPARE(rig.detail->threads, QList<QThread*>(4, QThread::currentThread()));
  }

 private:
  // The catalogue and the content API share one server; the API's address adds /api to the base.
  void pointCatalogueAt(const std::string& kBaseUrl) {
    qputenv("ORBIS_CATALOGUE_BASE_URL", QByteArray::fromStdString(kBaseUrl));
    qputenv("ORBIS_CONTENT_API_BASE_URL", QByteArray::fromStdString(kBaseUrl + "/api"));
  }

  // Reads the local data manager from the rig's own factory, so the count is what that rig's loads
  // stored in this test's folder.
  static int cachedApplications(Rig& rig) {
    auto local = rig.modules.get<CLocalDataManager>(CModuleRealFactory::kLocalDataManagerKey);
    return int(local->loadLocalApplicationBasicPropertiesList().size());
  }

  std::unique_ptr<QTemporaryDir> mFolder;
  std::unique_ptr<DemoCatalogueServer> mServer;
  // Lives as long as the test object, so analytics and location requests have a local target
  // during every test.
  const testsupport::RefusedPort mNoService;
};

// Supplies the application object and event loop that the signal waits, the posted results and the
// QML engine need.
QTEST_MAIN(ControllerTest)
#include "ControllerTest.moc"
