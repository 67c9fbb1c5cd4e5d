// The application manager road on this machine: the signed demo catalogue from the loopback
// server, detection over a registry store of the test's own, the demo installers and the
// uninstaller stand-in run for real, and the running check over the system's process list.

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "CDownloadManager.h"
#include "CQFileConnector.h"
#include "CQProcessConnector.h"
#include "CQSettingConnector.h"
#include "CQTemporaryDirConnector.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"
#include "../../core/tests/CurlGlobal.h"
#include "DemoCatalogueServer.h"
#include "RecordingAnalyticsManager.h"
#include "RemoteCatalogueFixture.h"
#include "catalogue/CApplicationInfo.h"
#include "catalogue/CApplicationInfoEnum.h"
#include "catalogue/CApplicationInfoFactory.h"
#include "catalogue/CApplicationInstallArgumentsFactory.h"
#include "catalogue/CApplicationListModel.h"
#include "catalogue/CApplicationManager.h"
#include "catalogue/CApplicationModule.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CEd25519SignatureVerifier.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CWinAppRunningDetector.h"
#include "catalogue/CWindowsApplicationDetector.h"
#include "catalogue/CWindowsExecutableRunner.h"
#include "catalogue/CWindowsUninstallerFactory.h"
#include "CGoogleAnalyticsEnum.h"
#include "CMonitorModule.h"
#include "process/ProcessList.h"
#include "registry/RegistryStore.h"

namespace {

// Display names as the catalogue shows them; indexOf matches rows on these, while the folder-style
// names such as "QuillonManager" address served files, install folders and uninstall keys.
const QString kKindlewick = QStringLiteral("Kindlewick Refresh Kit");
const QString kQuillon = QStringLiteral("Quillon Manager");
const QString kTintwise = QStringLiteral("Tintwise Display Manager");
// Uninstall entries live under this key: uninstallKey appends a product code plus "_is1", and
// entries found through an upgrade code use the product code plus ".msq".
const std::string kUninstallRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Each upgrade code is a key under this root whose value names are the product codes registered
// for it, each with empty text.
const std::string kUpgradeCodesRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Installer\\UpgradeCodes";

// Reports whatever set the test puts in models, read live on each call, so a test can change the
// connected monitors between checks without reloading.
class FixedMonitorModule : public CMonitorModule {
 public:
  FixedMonitorModule() : CMonitorModule(nullptr, nullptr) {}
  QSet<QString> getMonitorModelNameSet() override { return models; }
  QSet<QString> models;
};

// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to callers.
QByteArray readFile(const QString& kPath) {
  QFile file(kPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte of kContent was written; any earlier content is
// truncated away.
bool writeFile(const QString& kPath, const QByteArray& kContent) {
  QFile file(kPath);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(kContent) == kContent.size();
}

// Everything one road needs, built as the module builder builds it.
struct Road {
  // The environment is redirected before any component is built, so the registry store, the demo
  // install folders and the temporary downloads all fall inside root. previousTemporaryFolder is a
  // member initializer and has already captured the old TMPDIR before the body overwrites it.
  Road() {
    QVERIFY(root.isValid());
    qputenv("ORBIS_REGISTRY_ROOT", root.filePath(QStringLiteral("registry")).toUtf8());
    qputenv("ORBIS_DEMO_APPS_ROOT", root.filePath(QStringLiteral("apps")).toUtf8());
    // Downloads made through temporary folders land under root/tmp, which the tests walk
    // afterwards to prove no installer or signature file is left behind.
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toUtf8());
    // The folder must exist before anything tries to create a temporary folder in it.
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
    std::error_code error;
    // The signed catalogue is copied rather than served in place, so tests can edit, tamper with
    // or delete served files without touching the shared source. The error_code overload reports
    // failure through QVERIFY2 instead of throwing.
    std::filesystem::copy(ORBIS_SIGNED_DEMO_CATALOGUE, folder().toStdString(),
                          std::filesystem::copy_options::recursive, error);
    QVERIFY2(!error, error.message().c_str());
    // The server serves from the copy; tests later replace individual routes on it with Set.
    server = std::make_unique<DemoCatalogueServer>(folder().toStdString());

    // Without settings, as Orbiscope runs by default: the query program beside the program.
    QSettings noSettings(root.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // The query program comes from an empty ini file, so the detector takes whatever default
    // queryProgramFromSettings gives when no key is set.
    auto detector = std::make_shared<CWindowsApplicationDetector>(
        std::make_shared<CQSettingConnector>(), std::make_shared<CQProcessConnector>(),
        CWindowsApplicationDetector::queryProgramFromSettings(noSettings));
    // Builds each catalogue entry from the detector's findings, file reads, JSON parsing and the
    // support-monitor handler.
    auto factory = std::make_shared<CApplicationInfoFactory>(detector, std::make_shared<CQFileConnector>(),
                                                             std::make_shared<CJsonObject>(),
                                                             std::make_shared<CApplicationSupportMonitorHandler>());
    // Downloads run on a pool with the connector's default thread count.
    auto downloadPool = std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>());
    auto installPoolConnector = std::make_shared<CQThreadPoolConnector>();
    // One thread for installs, so at most one installer task runs at a time from this pool.
    installPoolConnector->setMaxThreadCount(1);
    // The same runner is given to the uninstaller factory and to the manager, so uninstallers and
    // installers are started by one object.
    auto runner = std::make_shared<CWindowsExecutableRunner>();
    // Kept as a member so it lives as long as the road.
    downloads = std::make_shared<CDownloadManager>(std::make_shared<CQTimerConnector>(), downloadPool);
    manager = std::make_shared<CApplicationManager>(
        std::make_shared<CQProcessConnector>(), factory, downloads,
        std::make_shared<CThreadPoolManager>(installPoolConnector),
        std::make_shared<CApplicationInstallArgumentsFactory>(), std::make_shared<CWindowsUninstallerFactory>(runner),
        runner, std::make_shared<CWinAppRunningDetector>(),
        std::make_shared<CEd25519SignatureVerifier>(readFile(QStringLiteral(ORBIS_DEMO_PUBLIC_KEY_FILE))));
    // The list model reads the manager; the module joins both and is what most tests drive.
    model = std::make_shared<CApplicationListModel>(manager);
    module = std::make_shared<CApplicationModule>(manager, model);
    // Analytics and monitors are created by member initializers and handed over here, before any
    // load runs.
    module->setGoogleAnalyticsManager(analytics);
    module->setMonitorModule(monitors);
  }

  // TMPDIR is restored first. Helper processes are killed and awaited so no copied sleep outlives
  // the test, and applications started through openApplicationByIndex, which are not helpers, are
  // found by executable name and sent SIGTERM. The members are destroyed after this body in
  // reverse order, so the server stops before root and its served folder are removed.
  ~Road() {
    qputenv("TMPDIR", previousTemporaryFolder);
    for (const auto& kProcess : helpers) {
      kProcess->kill();
      kProcess->waitForFinished();
    }
    for (const QString& kExe : startedApplications) {
      for (const std::uint32_t kPid : platform::ProcessList::FindByName(kExe.toStdString())) ::kill(pid_t(kPid), SIGTERM);
    }
  }

  // Root of the served copy; catalogueFile(R) is folder()/catalogue/R, e.g.
  // "QuillonManager/applicationInfo.json".
  QString folder() const { return root.filePath(QStringLiteral("served")); }
  QString catalogueFile(const QString& kRelative) const { return folder() + QStringLiteral("/catalogue/") + kRelative; }

  // The catalogue as the controller loads it: fetched, then handed over from the load
  // thread while this (GUI) thread keeps its events flowing.
  bool load(bool kNetwork = true) {
    // Fetches the catalogue from the loopback server through its catalogue and content API
    // addresses; on failure load returns false and the module is left untouched.
    RemoteCatalogue catalogue(QString::fromStdString(server->CatalogueBaseUrl()),
                              QString::fromStdString(server->ContentApiBaseUrl()));
    if (!catalogue.load()) return false;
    // Copied to a local before the thread starts; the lambda captures it by reference, which holds
    // because the thread is joined before kRecords goes out of scope.
    const std::vector<CApplicationBasicProperties> kRecords = catalogue.module->getApplicationBasicPropertiesList();
    std::atomic<bool> done{false};
    // The module is fed and initialized off this thread, while this thread serves whatever the
    // loader hands back to it.
    std::thread loader([&] {
      module->setApplicationBasicPropertiesList(kRecords, kNetwork);
      module->initialize();
      done = true;
      // An empty queued call wakes processEvents below after done is set; without it
      // WaitForMoreEvents could block with no event ever arriving.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    loader.join();
    // Runs anything the loader queued to this thread just before it finished.
    QCoreApplication::processEvents();
    return true;
  }

  // Linear search by display name; -1 when no row matches. Indexes can change across loads, so
  // tests look them up again after reloading.
  int indexOf(const QString& kName) const {
    for (int i = 0; i < manager->getApplicationCount(); ++i) {
      if (manager->getApplicationInfo(i)->getDisplayName() == kName) return i;
    }
    return -1;
  }
  std::shared_ptr<CApplicationInfo> entry(const QString& kName) const { return manager->getApplicationInfo(indexOf(kName)); }
  int itemStatus(const QString& kName) const { return entry(kName)->getItemStatus(); }

  // The uninstall key a demo installer writes for an application of the served catalogue.
  std::string uninstallKey(const QString& kApp) const {
    const QJsonObject kInfo =
        QJsonDocument::fromJson(readFile(catalogueFile(kApp + QStringLiteral("/applicationInfo.json")))).object();
    return kUninstallRoot + "\\" +
           kInfo.value(QStringLiteral("productCodeList")).toArray().first().toString().toStdString() + "_is1";
  }
  // Empty when the uninstall key has no DisplayVersion in the 64-bit view, which the tests read as
  // "nothing installed".
  QString installedVersion(const QString& kApp) const {
    const auto kValue = platform::RegistryStore().GetValue(uninstallKey(kApp), platform::RegistryStore::View::k64,
                                                           "DisplayVersion");
    return kValue ? QString::fromStdString(kValue->text) : QString();
  }
  // An older copy, as an earlier installer would have left it.
  void installCopy(const QString& kApp, const QString& kVersion) {
    const QString kLocation = root.filePath(QStringLiteral("apps/") + kApp);
    QDir().mkpath(kLocation);
    writeFile(kLocation + QStringLiteral("/.orbis-demo-app"), {});
    platform::RegistryStore store;
    std::string error;
    const auto kView = platform::RegistryStore::View::k64;
    QVERIFY(store.SetString(uninstallKey(kApp), kView, "DisplayVersion", kVersion.toStdString(), &error));
    QVERIFY(store.SetString(uninstallKey(kApp), kView, "InstallLocation", kLocation.toStdString(), &error));
  }
  // Changes one member of an application's served catalogue document.
  void setInfo(const QString& kApp, const QString& kMember, const QJsonValue& kValue) {
    const QString kPath = catalogueFile(kApp + QStringLiteral("/applicationInfo.json"));
    QJsonObject info = QJsonDocument::fromJson(readFile(kPath)).object();
    info.insert(kMember, kValue);
    QVERIFY(writeFile(kPath, QJsonDocument(info).toJson()));
  }
  // The installer's reply holds back the second half of the body until released.
  void stallInstaller(const QString& kApp) {
    const QString kRelative = kApp + QStringLiteral("/") + kApp + QStringLiteral("Setup.exe");
    testsupport::HttpReply reply = testsupport::HttpReply::File(catalogueFile(kRelative).toStdString());
    reply.stallAfter = static_cast<std::size_t>(QFileInfo(catalogueFile(kRelative)).size() / 2);
    server->Server().Set(DemoCatalogueServer::CataloguePath(kRelative.toStdString()), reply);
  }
  // Number of requests the server has seen for <App>/<App>Setup.exe; a refusal is proven by this
  // count not moving.
  std::size_t installerRequests(const QString& kApp) {
    return server->Server().RequestCount(
        DemoCatalogueServer::CataloguePath((kApp + QStringLiteral("/") + kApp + QStringLiteral("Setup.exe")).toStdString()));
  }
  // A process whose executable carries kName, as a running application would.
  void startProcessNamed(const QString& kName) {
    const QString kPath = root.filePath(kName);
    QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), kPath));
    auto process = std::make_shared<QProcess>();
    process->start(kPath, {QStringLiteral("600")});
    QVERIFY(process->waitForStarted());
    helpers.append(process);
  }
  // Analytics post types in the order they were recorded.
  QList<int> postedTypes() {
    QList<int> types;
    for (const auto& kPost : analytics->posts()) types.append(kPost.type);
    return types;
  }

  // Declared before every other member, so it is initialized, and reads TMPDIR, before the
  // constructor body changes it.
  const QByteArray previousTemporaryFolder = qgetenv("TMPDIR");
  // Destroyed after server, so the served files remain while the server shuts down.
  QTemporaryDir root;
  std::unique_ptr<DemoCatalogueServer> server;
  // Created by member initializers, so they exist when the constructor body hands them to the
  // module.
  std::shared_ptr<RecordingAnalyticsManager> analytics = std::make_shared<RecordingAnalyticsManager>();
  std::shared_ptr<FixedMonitorModule> monitors = std::make_shared<FixedMonitorModule>();
  std::shared_ptr<CDownloadManager> downloads;
  std::shared_ptr<CApplicationManager> manager;
  std::shared_ptr<CApplicationListModel> model;
  std::shared_ptr<CApplicationModule> module;
  // Processes started by startProcessNamed; the destructor kills and awaits each.
  QList<std::shared_ptr<QProcess>> helpers;
  // Executable file names, not paths; the destructor terminates every process found under each
  // name.
  QStringList startedApplications;
};

}  // namespace

// Each test builds its own Road, so environment, registry folder, server and components are fresh
// per test and per data row.
class ApplicationManagerRoadTest : public QObject {
  Q_OBJECT
 private slots:
  // Every road's pools end with the road, before the tear-down.
  void initTestCase() { QVERIFY(setUpCurlGlobal()); }
  // Runs after every test's Road has been destroyed.
  void cleanupTestCase() { tearDownCurlGlobal(); }
  void statusesAfterDetection();
  void detectionThroughUpgradeCode();
  void downloadInstallOpenUninstall_data();
  void downloadInstallOpenUninstall();
  void installRefusedWhileRunning();
  void untrustedInstallerNeverStarts_data();
  void untrustedInstallerNeverStarts();
  void downloadRefusals_data();
  void downloadRefusals();
  void retryAfterNetworkReturns();
  void uninstallRefusedWithoutInstalledCopy();
  void failedDownloadIsRetried();
  void failedSignatureFailsTheDownload_data();
  void failedSignatureFailsTheDownload();
  void forcedUpdateBatchWithFailedSignature();
  void downloadFollowsApplicationAcrossReload();
  void forcedUpdateBatch();
  void forcedUpdateBatchWithFailure();
  void forcedUpdateBatchWhileRunning();
  void forceUpdateStatus();
};

void ApplicationManagerRoadTest::statusesAfterDetection() {
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  road.installCopy(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("3.2.1"));
  // Spies attach before load so the single list update and the per-entry changes it causes are all
  // counted.
  QSignalSpy listUpdated(road.manager.get(), &CApplicationManager::applicationListUpdated);
  QSignalSpy changed(road.manager.get(), &CApplicationManager::applicationInfoChanged);
  QVERIFY(road.load());
  QCOMPARE(listUpdated.count(), 1);
  QCOMPARE(road.model->rowCount(), 5);
  // One applicationInfoChanged per row, five in all.
  QCOMPARE(changed.count(), 5);
  const QList<std::tuple<QString, int, int, QString>> kExpected = {
      {kQuillon, CApplicationInfoEnum::HasNewVersion, CApplicationInfoEnum::Open, "5.0"},
      {kTintwise, CApplicationInfoEnum::UpdateToDate, CApplicationInfoEnum::Open, "3.2.1"},
      {kKindlewick, CApplicationInfoEnum::NotInstalled, CApplicationInfoEnum::Install, ""},
      {QStringLiteral("Huetrace+"), CApplicationInfoEnum::NotInstalled, CApplicationInfoEnum::Install, ""},
      {QStringLiteral("Tessera"), CApplicationInfoEnum::NotInstalled, CApplicationInfoEnum::Install, ""},
  };
  // Each row is read through the model roles, so the status, item status and version shown are
  // what the list exposes.
  for (const auto& [kName, kStatus, kItem, kVersion] : kExpected) {
    const int kRow = road.indexOf(kName);
    QVERIFY2(kRow >= 0, qPrintable(kName));
    QCOMPARE(road.model->data(road.model->index(kRow, 0), CApplicationInfoEnum::StatusRole).toInt(), kStatus);
    QCOMPARE(road.model->data(road.model->index(kRow, 0), CApplicationInfoEnum::ItemStatusRole).toInt(), kItem);
    QCOMPARE(road.model->data(road.model->index(kRow, 0), CApplicationInfoEnum::CurrentVersionRole).toString(), kVersion);
    // The entries were made where the list is read.
    QCOMPARE(road.manager->getApplicationInfo(kRow)->thread(), QThread::currentThread());
  }
  // No forceUpdateVersion is set by this test, so the overall forced-update status stays
  // NoNeedForceUpdate after loading.
  QCOMPARE(road.module->getEachAppsForceUpdateStatus(), int(CApplicationInfoEnum::NoNeedForceUpdate));
}

// Applications known by an upgrade code: the installer database names their product codes,
// and the entry of the installed one is found, shown and removed under its product code.
void ApplicationManagerRoadTest::detectionThroughUpgradeCode() {
  // Nothing is installed through the served product code here; the only route to Kindlewick's
  // entry is upgrade code, then product code, then uninstall entry.
  Road road;
  const QString kInstalledUpgrade = QStringLiteral("{7C0D1E2F-1111-4222-8333-0000000000A1}");
  const QString kAbsentUpgrade = QStringLiteral("{7C0D1E2F-1111-4222-8333-0000000000A2}");
  const std::string kProduct = "{B0000001-0000-4000-8000-000000000001}";
  const std::string kUpgradeCodes = kUpgradeCodesRoot + "\\";
  // Both applications are pointed at an upgrade code through installShieldProductCode in their
  // served documents.
  road.setInfo(QStringLiteral("KindlewickRefreshKit"), QStringLiteral("installShieldProductCode"), kInstalledUpgrade);
  road.setInfo(QStringLiteral("Huetrace"), QStringLiteral("installShieldProductCode"), kAbsentUpgrade);
  const QString kLocation = road.root.filePath(QStringLiteral("apps/KindlewickRefreshKit"));
  QVERIFY(QDir().mkpath(kLocation));
  QVERIFY(writeFile(kLocation + QStringLiteral("/.orbis-demo-app"), {}));
  platform::RegistryStore store;
  std::string error;
  const auto kView = platform::RegistryStore::View::k64;
  // The uninstall entry is keyed by the product code with ".msq", not by the served product code
  // with "_is1".
  const std::string kEntry = kUninstallRoot + "\\" + kProduct + ".msq";
  // The upgrade code key names kProduct as a value with empty text, which is how the code is tied
  // to the product.
  QVERIFY(store.SetString(kUpgradeCodes + kInstalledUpgrade.toStdString(), kView, kProduct, "", &error));
  QVERIFY(store.SetString(kEntry, kView, "DisplayVersion", "2.0.5", &error));
  QVERIFY(store.SetString(kEntry, kView, "InstallLocation", kLocation.toStdString(), &error));
  // The database knows a product of this code, but nothing of it is installed.
  QVERIFY(store.SetString(kUpgradeCodes + kAbsentUpgrade.toStdString(), kView, "{B0000002-0000-4000-8000-000000000002}",
                          "", &error));
  QVERIFY(road.load());

  // Found through the upgrade code: Open, current at the 2.0.5 written above, and reporting
  // kProduct as its product code.
  QCOMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.entry(kKindlewick)->getStatus(), int(CApplicationInfoEnum::UpdateToDate));
  QCOMPARE(road.entry(kKindlewick)->getCurrentVersion(), QStringLiteral("2.0.5"));
  QCOMPARE(road.entry(kKindlewick)->getProductCode(), QString::fromStdString(kProduct));
  // Huetrace+ has a registered product but no uninstall entry, so it stays uninstalled.
  QCOMPARE(road.itemStatus(QStringLiteral("Huetrace+")), int(CApplicationInfoEnum::Install));

  // Uninstall goes through kProduct's entry: the entry key and the install folder must both be
  // gone once the card is back to Install.
  road.module->uninstallApplicationByIndex(road.indexOf(kKindlewick));
  QTRY_COMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Install));
  QVERIFY(!store.KeyExists(kEntry, kView));
  QVERIFY(!QFileInfo::exists(kLocation));
}

// version is what the entry must report after installing; upgradeCode is empty for rows found
// through the served product code.
void ApplicationManagerRoadTest::downloadInstallOpenUninstall_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("version");
  // The demo's Huetrace+ is known by its upgrade code only: the installer database finds it.
  QTest::addColumn<QString>("upgradeCode");
  QTest::newRow("Quillon Manager") << kQuillon << "QuillonManager" << "5.1" << "";
  QTest::newRow("Tintwise Display Manager") << kTintwise << "TintwiseDisplayManager" << "3.2.1" << "";
  QTest::newRow("Kindlewick Refresh Kit") << kKindlewick << "KindlewickRefreshKit" << "2.0.5" << "";
  QTest::newRow("Huetrace+, every monitor, by upgrade code")
      << "Huetrace+" << "Huetrace" << "1.4.0" << "{E7A4C1D2-3B5F-4C68-9D0E-1F2A3B4C5D6E}";
}

// One full cycle per row: download with a stall, install, open, refuse reinstalling while running,
// then uninstall.
void ApplicationManagerRoadTest::downloadInstallOpenUninstall() {
  QFETCH(QString, name);
  QFETCH(QString, folder);
  QFETCH(QString, version);
  QFETCH(QString, upgradeCode);
  Road road;
  QVERIFY(road.load());
  // Stalled after load so the catalogue fetch itself is not held.
  road.stallInstaller(folder);
  const int kIndex = road.indexOf(name);
  QList<int> trail;
  // Records item statuses of this row only, in signal order; the manager is the context object, so
  // the connection ends with the manager.
  connect(road.manager.get(), &CApplicationManager::applicationInfoChanged, road.manager.get(), [&](int kChanged) {
    if (kChanged == kIndex) trail.append(road.manager->getApplicationInfo(kIndex)->getItemStatus());
  });

  // 0 means accepted; the card turns Wait at once, then Progress while the reply is stalled.
  QCOMPARE(road.module->downloadApplicationByIndex(kIndex), 0);
  QCOMPARE(road.itemStatus(name), int(CApplicationInfoEnum::Wait));
  QTRY_COMPARE(road.itemStatus(name), int(CApplicationInfoEnum::Progress));
  // Half the body has arrived, so at least 1% must have been reported before the release.
  QVERIFY(road.entry(name)->getDownloadProgress() >= 0.01);
  road.server->Server().ReleaseStalls();
  QTRY_COMPARE(road.itemStatus(name), int(CApplicationInfoEnum::Open));
  QCOMPARE(trail.first(), int(CApplicationInfoEnum::Wait));
  QVERIFY(trail.contains(CApplicationInfoEnum::Progress));
  QCOMPARE(trail.last(), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.entry(name)->getCurrentVersion(), version);
  QCOMPARE(road.entry(name)->getStatus(), int(CApplicationInfoEnum::UpdateToDate));
  // After installing, the installed support-monitor list equals the newest one.
  QCOMPARE(road.entry(name)->getInstalledSupportMonitors(), road.entry(name)->getLatestSupportMonitors());
  // Built for every row but only read when an upgrade code is given.
  const std::string kRegistration = kUpgradeCodesRoot + "\\" + upgradeCode.toStdString();
  if (!upgradeCode.isEmpty()) {
    const std::string kProduct = road.entry(name)->getProductCode().toStdString();
    // Exactly one product, the entry's own, is registered under the upgrade code, and its ".msq"
    // uninstall entry exists.
    QCOMPARE(platform::RegistryStore().ValueNames(kRegistration, platform::RegistryStore::View::k64),
             std::vector<std::string>{kProduct});
    QVERIFY(platform::RegistryStore().KeyExists(kUninstallRoot + "\\" + kProduct + ".msq",
                                                platform::RegistryStore::View::k64));
  }
  // Exactly one post, the install, carrying display name and installed version.
  QCOMPARE(road.analytics->posts().size(), 1);
  QCOMPARE(road.analytics->posts().first().type, int(CGoogleAnalyticsEnum::ApplicationInstall));
  QCOMPARE(road.analytics->posts().first().args, (QList<QVariant>{name, version}));
  // The installer and its signature are gone from the temporary folder.
  QVERIFY(!QDirIterator(road.root.filePath(QStringLiteral("tmp")), QDir::Files, QDirIterator::Subdirectories).hasNext());

  // Opened, the application is seen running, and no installer may replace it meanwhile.
  const std::string kExe = QFileInfo(road.entry(name)->getExecutablePath()).fileName().toStdString();
  // Recorded before opening, so the destructor still terminates it if a later check fails.
  road.startedApplications.append(QString::fromStdString(kExe));
  road.module->openApplicationByIndex(kIndex);
  QTRY_VERIFY(platform::ProcessList::IsRunning(kExe));
  QCOMPARE(road.postedTypes().last(), int(CGoogleAnalyticsEnum::ApplicationOpen));
  // ignoreMessage must come before the call that logs the warning.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Application is running, skipping installation")));
  // -2 is the refusal while the application runs; nothing is downloaded.
  QCOMPARE(road.module->downloadApplicationByIndex(kIndex), -2);
  // Terminated here so the uninstall below does not meet a running copy.
  for (const std::uint32_t kPid : platform::ProcessList::FindByName(kExe)) ::kill(pid_t(kPid), SIGTERM);
  QTRY_VERIFY(!platform::ProcessList::IsRunning(kExe));

  // Uninstall shows Wait at once and ends in Install with the install folder removed.
  road.module->uninstallApplicationByIndex(kIndex);
  QCOMPARE(road.itemStatus(name), int(CApplicationInfoEnum::Wait));
  QTRY_COMPARE(road.itemStatus(name), int(CApplicationInfoEnum::Install));
  QCOMPARE(road.entry(name)->getStatus(), int(CApplicationInfoEnum::NotInstalled));
  QVERIFY(!QFileInfo::exists(road.root.filePath(QStringLiteral("apps/") + folder)));
  // Uninstalled, the installer database no longer names the product.
  if (!upgradeCode.isEmpty())
    QVERIFY(platform::RegistryStore().ValueNames(kRegistration, platform::RegistryStore::View::k64).empty());
  // The delete post carries the same name and version as the install post.
  QCOMPARE(road.postedTypes().last(), int(CGoogleAnalyticsEnum::ApplicationDelete));
  QCOMPARE(road.analytics->posts().last().args, (QList<QVariant>{name, version}));
}

// Quillon 5.0 is installed and a 5.1 download stalled; the application then starts before the
// installer arrives.
void ApplicationManagerRoadTest::installRefusedWhileRunning() {
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  QVERIFY(road.load());
  road.stallInstaller(QStringLiteral("QuillonManager"));
  QCOMPARE(road.module->downloadApplicationByIndex(road.indexOf(kQuillon)), 0);
  QTRY_COMPARE(road.itemStatus(kQuillon), int(CApplicationInfoEnum::Progress));
  // The application starts while its installer comes.
  road.startProcessNamed(QStringLiteral("QuillonManager"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Application is running, skipping installation")));
  road.server->Server().ReleaseStalls();
  // The installer is skipped: the card returns to Open, the registry still says 5.0 and nothing is
  // posted.
  QTRY_COMPARE(road.itemStatus(kQuillon), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.installedVersion(QStringLiteral("QuillonManager")), QStringLiteral("5.0"));
  QVERIFY(road.analytics->posts().isEmpty());

  // Asked again while it runs: refused before anything is fetched.
  const std::size_t kRequests = road.installerRequests(QStringLiteral("QuillonManager"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Application is running, skipping installation")));
  QCOMPARE(road.module->downloadApplicationByIndex(road.indexOf(kQuillon)), -2);
  QCOMPARE(road.installerRequests(QStringLiteral("QuillonManager")), kRequests);
  QSignalSpy running(road.module.get(), &CApplicationModule::applicationsRunning);
  // Only Quillon runs, so the signal names just Quillon and tags it InstallAll.
  QCOMPARE(road.module->checkInstallAll({road.indexOf(kKindlewick), road.indexOf(kQuillon)}), -2);
  QCOMPARE(running.count(), 1);
  QCOMPARE(running.first(), (QList<QVariant>{int(CApplicationModule::InstallAll), QStringList{kQuillon}}));
  // An empty list returns 0 and emits nothing.
  QCOMPARE(road.module->checkInstallAll({}), 0);
  QCOMPARE(running.count(), 1);
  // Names come in the order of the indexes asked.
  road.startProcessNamed(QStringLiteral("TintwiseDisplayManager"));
  QStringList names;
  QCOMPARE(road.manager->checkApplicationsRunning({road.indexOf(kTintwise), road.indexOf(kQuillon)}, names), -2);
  QCOMPARE(names, (QStringList{kTintwise, kQuillon}));
  names.clear();
  QCOMPARE(road.manager->checkApplicationsRunning({road.indexOf(kQuillon), road.indexOf(kTintwise)}, names), -2);
  QCOMPARE(names, (QStringList{kQuillon, kTintwise}));
}

// Two ways to break trust: change the installer after signing, or pair it with a valid signature
// of another file.
void ApplicationManagerRoadTest::untrustedInstallerNeverStarts_data() {
  QTest::addColumn<QString>("change");
  QTest::newRow("tampered after signing") << "tamper";
  QTest::newRow("signed with another key") << "other";
}

// The download is accepted, but verification fails: the card returns to Install, temporary files
// are removed, and no registry entry or install folder appears.
void ApplicationManagerRoadTest::untrustedInstallerNeverStarts() {
  QFETCH(QString, change);
  Road road;
  const QString kInstaller = road.catalogueFile(QStringLiteral("KindlewickRefreshKit/KindlewickRefreshKitSetup.exe"));
  const QString kSignature = kInstaller + QStringLiteral(".sig");
  if (change == QLatin1String("tamper")) {
    QFile file(kInstaller);
    QVERIFY(file.open(QIODevice::Append));
    // One byte appended is enough to break the signature.
    file.write("x");
  } else {
    // A signature of the Quillon installer is a valid signature, just not of this file.
    QVERIFY(QFile::remove(kSignature));
    QVERIFY(QFile::copy(road.catalogueFile(QStringLiteral("QuillonManager/QuillonManagerSetup.exe.sig")), kSignature));
  }
  QVERIFY(road.load());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not signed by the maker")));
  QCOMPARE(road.module->downloadApplicationByIndex(road.indexOf(kKindlewick)), 0);
  QTRY_COMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Install));
  // QTRY because removing the temporary files may finish after the card has already changed.
  QTRY_VERIFY(!QDirIterator(road.root.filePath(QStringLiteral("tmp")), QDir::Files, QDirIterator::Subdirectories).hasNext());
  QVERIFY(road.installedVersion(QStringLiteral("KindlewickRefreshKit")).isEmpty());
  QVERIFY(!QFileInfo::exists(road.root.filePath(QStringLiteral("apps/KindlewickRefreshKit"))));
}

// A download address whose path yields no file name returns -4 with a warning; a slash inside the
// query does not count, since the name comes from the path.
void ApplicationManagerRoadTest::downloadRefusals_data() {
  QTest::addColumn<QString>("downloadPath");
  QTest::addColumn<int>("result");
  QTest::newRow("address ends in a separator") << "/files/" << -4;
  // Percent-encoded dots only, i.e. a path of "..".
  QTest::newRow("dots only") << "/files/%2E%2E" << -4;
  QTest::newRow("query text holding a separator") << "/files/Setup.exe?sig=a/b" << 0;
}

void ApplicationManagerRoadTest::downloadRefusals() {
  QFETCH(QString, downloadPath);
  QFETCH(int, result);
  Road road;
  road.setInfo(QStringLiteral("Tessera"), QStringLiteral("downloadUrl"),
               QString::fromStdString(road.server->CatalogueBaseUrl()) + downloadPath);
  // The route gives the query-text row something to fetch under /files/Setup.exe.
  road.server->Server().Set("/files/Setup.exe", testsupport::HttpReply::Text(200, "body"));
  QVERIFY(road.load());
  const int kIndex = road.indexOf(QStringLiteral("Tessera"));
  auto file = std::make_shared<CQFileConnector>();
  if (result != 0) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Parsed file name is empty")));
  // Called on the manager with explicit connectors so the test can read the file name chosen for
  // the download.
  QCOMPARE(road.manager->downloadApplicationByIndex(kIndex, std::make_shared<CQTemporaryDirConnector>(), file), result);
  if (result == 0) {
    // "Setup.exe" from the path, not "b" from the query.
    QCOMPARE(QFileInfo(file->fileName()).fileName(), QStringLiteral("Setup.exe"));
    QTRY_COMPARE(road.itemStatus(QStringLiteral("Tessera")), int(CApplicationInfoEnum::Install));
  } else {
    QCOMPARE(road.itemStatus(QStringLiteral("Tessera")), int(CApplicationInfoEnum::Install));
  }
  // Both ends just outside the range; with five rows, -1 and 5. Each returns -1 and logs a warning
  // naming the index.
  for (const int kInvalid : {-1, road.manager->getApplicationCount()}) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Index: %1  not valid").arg(kInvalid)));
    QCOMPARE(road.module->downloadApplicationByIndex(kInvalid), -1);
  }
}

// Loaded without network, a download is refused with -2, a failure signal and no request, but the
// request is remembered for a retry.
void ApplicationManagerRoadTest::retryAfterNetworkReturns() {
  Road road;
  QVERIFY(road.load(false));
  QSignalSpy failed(road.module.get(), &CApplicationModule::applicationDownloadFailed);
  QCOMPARE(road.module->downloadApplicationByIndex(road.indexOf(kKindlewick)), -2);
  QCOMPARE(failed.count(), 1);
  QCOMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Install));
  QCOMPARE(road.installerRequests(QStringLiteral("KindlewickRefreshKit")), std::size_t(0));
  // The next load reaches the network and orders the catalogue otherwise; the retry still
  // fetches the application that was asked for.
  QVERIFY(writeFile(road.catalogueFile(QStringLiteral("applicationList.json")),
                         R"({"applicationList": ["Tessera", "KindlewickRefreshKit"]})"));
  QVERIFY(road.load(true));
  // The retry fetches Kindlewick, not whatever now occupies its old index; Tessera stays
  // uninstalled.
  road.module->restartDownloadApplications();
  QTRY_COMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.itemStatus(QStringLiteral("Tessera")), int(CApplicationInfoEnum::Install));
}

// Uninstalling something never installed logs a warning and changes nothing; opening it does
// nothing either, and nothing is posted.
void ApplicationManagerRoadTest::uninstallRefusedWithoutInstalledCopy() {
  Road road;
  QVERIFY(road.load());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not installed or no product code")));
  road.module->uninstallApplicationByIndex(road.indexOf(kKindlewick));
  QCOMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Install));
  road.module->openApplicationByIndex(road.indexOf(kKindlewick));
  QCOMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Install));
  QVERIFY(road.analytics->posts().isEmpty());
}

// A server error fails the download once; after the route serves the file again, the remembered
// retry installs 5.1 without another failure.
void ApplicationManagerRoadTest::failedDownloadIsRetried() {
  Road road;
  QVERIFY(road.load());
  const std::string kPath = DemoCatalogueServer::CataloguePath("QuillonManager/QuillonManagerSetup.exe");
  // Replaces the installer route with status 500.
  road.server->Server().Set(kPath, testsupport::HttpReply::Status(500));
  QSignalSpy failed(road.module.get(), &CApplicationModule::applicationDownloadFailed);
  QCOMPARE(road.module->downloadApplicationByIndex(road.indexOf(kQuillon)), 0);
  QTRY_COMPARE(failed.count(), 1);
  QCOMPARE(road.itemStatus(kQuillon), int(CApplicationInfoEnum::Install));
  QVERIFY(road.analytics->posts().isEmpty());
  road.server->Server().Set(kPath, testsupport::HttpReply::File(
                                       road.catalogueFile(QStringLiteral("QuillonManager/QuillonManagerSetup.exe")).toStdString()));
  road.module->restartDownloadApplications();
  QTRY_COMPARE(road.itemStatus(kQuillon), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.installedVersion(QStringLiteral("QuillonManager")), QStringLiteral("5.1"));
  QCOMPARE(failed.count(), 1);
}

// Three ways the signature can fail: not on the server, a server error, or no place to write it
// locally.
void ApplicationManagerRoadTest::failedSignatureFailsTheDownload_data() {
  QTest::addColumn<QString>("fault");
  QTest::newRow("signature not served") << "missing";
  QTest::newRow("signature server error") << "error";
  QTest::newRow("signature file cannot be written") << "unwritable";
}

// The installer comes but its signature does not: as for a failed installer download, the
// card returns to Install, the retry is remembered, and nothing is queued or posted.
void ApplicationManagerRoadTest::failedSignatureFailsTheDownload() {
  QFETCH(QString, fault);
  Road road;
  const QString kRelative = QStringLiteral("KindlewickRefreshKit/KindlewickRefreshKitSetup.exe.sig");
  const std::string kSignaturePath = DemoCatalogueServer::CataloguePath(kRelative.toStdString());
  // The good signature is kept before any fault, so it can be served again for the retry.
  const QByteArray kGoodSignature = readFile(road.catalogueFile(kRelative));
  if (fault == QLatin1String("missing")) QVERIFY(QFile::remove(road.catalogueFile(kRelative)));
  if (fault == QLatin1String("error")) road.server->Server().Set(kSignaturePath, testsupport::HttpReply::Status(500));
  QVERIFY(road.load());
  const int kIndex = road.indexOf(kKindlewick);
  QSignalSpy failed(road.module.get(), &CApplicationModule::applicationDownloadFailed);
  // Watched on the manager: a failed single download must not touch the forced-update status.
  QSignalSpy forceStatus(road.manager.get(), &CApplicationManager::eachAppsForceUpdateStatusChanged);

  // Explicit connectors so the installer's local name is known and its ".sig" place can be taken.
  auto folder = std::make_shared<CQTemporaryDirConnector>();
  auto installer = std::make_shared<CQFileConnector>();
  QCOMPARE(road.manager->downloadApplicationByIndex(kIndex, folder, installer), 0);
  // The download finishes on this thread's next events, so the place is taken before then.
  if (fault == QLatin1String("unwritable")) QVERIFY(QDir().mkpath(installer->fileName() + QStringLiteral(".sig")));
  QTRY_COMPARE(failed.count(), 1);
  QCOMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Install));
  QVERIFY(road.analytics->posts().isEmpty());
  QCOMPARE(forceStatus.count(), 0);
  QVERIFY(road.installedVersion(QStringLiteral("KindlewickRefreshKit")).isEmpty());
  QVERIFY(!QFileInfo::exists(road.root.filePath(QStringLiteral("apps/KindlewickRefreshKit"))));
  // Neither the installer nor a partial signature is left behind.
  QVERIFY(!QDirIterator(road.root.filePath(QStringLiteral("tmp")), QDir::Files, QDirIterator::Subdirectories).hasNext());

  // Once the signature is served again, the remembered retry installs.
  QVERIFY(writeFile(road.catalogueFile(kRelative), kGoodSignature));
  // Restores the route as well as the file, since the "error" row replaced the route with status
  // 500.
  road.server->Server().Set(kSignaturePath,
                            testsupport::HttpReply::File(road.catalogueFile(kRelative).toStdString()));
  road.module->restartDownloadApplications();
  QTRY_COMPARE(road.itemStatus(kKindlewick), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.installedVersion(QStringLiteral("KindlewickRefreshKit")), QStringLiteral("2.0.5"));
  // Exactly one install post, from the retry.
  QCOMPARE(road.postedTypes(), QList<int>{CGoogleAnalyticsEnum::ApplicationInstall});
  QCOMPARE(failed.count(), 1);
}

// A batch member whose signature fails is not counted as downloaded: the pass waits in
// Downloading for its retry instead of installing and failing.
void ApplicationManagerRoadTest::forcedUpdateBatchWithFailedSignature() {
  // Both installed copies are below their forceUpdateVersion, so both join the batch; only
  // Tintwise's signature is missing.
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  road.installCopy(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("3.0"));
  road.setInfo(QStringLiteral("QuillonManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("5.1"));
  road.setInfo(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("3.2"));
  const std::string kSignaturePath =
      DemoCatalogueServer::CataloguePath("TintwiseDisplayManager/TintwiseDisplayManagerSetup.exe.sig");
  road.server->Server().Set(kSignaturePath, testsupport::HttpReply::Status(404));
  // Connected before load, because loading is what raises NeedForceUpdate.
  QList<int> statuses;
  connect(road.module.get(), &CApplicationModule::eachAppsForceUpdateStatusChanged, road.module.get(),
          [&] { statuses.append(road.module->getEachAppsForceUpdateStatus()); });
  QSignalSpy failed(road.module.get(), &CApplicationModule::applicationDownloadFailed);
  QVERIFY(road.load());
  road.module->installEachAppsForceUpdate();
  QTRY_COMPARE(failed.count(), 1);
  // Quillon installs and is recorded as done while the pass stays in Downloading, waiting for
  // Tintwise's retry.
  QTRY_COMPARE(road.installedVersion(QStringLiteral("QuillonManager")), QStringLiteral("5.1"));
  QTRY_COMPARE(road.manager->getForceUpdateInstalledIndexes(), QSet<int>{road.indexOf(kQuillon)});
  QCOMPARE(statuses, (QList<int>{CApplicationInfoEnum::NeedForceUpdate, CApplicationInfoEnum::Downloading}));
  QCOMPARE(road.installedVersion(QStringLiteral("TintwiseDisplayManager")), QStringLiteral("3.0"));
  QCOMPARE(road.postedTypes(), QList<int>{CGoogleAnalyticsEnum::ApplicationUpdate});

  // Serving the signature again and restarting completes the pass through Installing.
  road.server->Server().Set(kSignaturePath,
                            testsupport::HttpReply::File(road.catalogueFile(
                                QStringLiteral("TintwiseDisplayManager/TintwiseDisplayManagerSetup.exe.sig")).toStdString()));
  road.module->restartDownloadApplications();
  QTRY_COMPARE(statuses.last(), int(CApplicationInfoEnum::NoNeedForceUpdate));
  QCOMPARE(statuses, (QList<int>{CApplicationInfoEnum::NeedForceUpdate, CApplicationInfoEnum::Downloading,
                                 CApplicationInfoEnum::Installing, CApplicationInfoEnum::NoNeedForceUpdate}));
  // The installed version is the served 3.2.1, above the forced 3.2.
  QCOMPARE(road.installedVersion(QStringLiteral("TintwiseDisplayManager")), QStringLiteral("3.2.1"));
}

// A reload during a stalled download must leave the download bound to Tintwise, even though
// Quillon now occupies Tintwise's old index.
void ApplicationManagerRoadTest::downloadFollowsApplicationAcrossReload() {
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  QVERIFY(road.load());
  road.stallInstaller(QStringLiteral("TintwiseDisplayManager"));
  const int kOldIndex = road.indexOf(kTintwise);
  QCOMPARE(road.module->downloadApplicationByIndex(kOldIndex), 0);
  QTRY_COMPARE(road.itemStatus(kTintwise), int(CApplicationInfoEnum::Progress));
  // A reload moves Quillon Manager (installed, due an update) to Tintwise's old place.
  QVERIFY(writeFile(road.catalogueFile(QStringLiteral("applicationList.json")),
                         R"({"applicationList": ["QuillonManager", "TintwiseDisplayManager"]})"));
  QVERIFY(road.load());
  // The precondition of the test: the index now points at a different application.
  QCOMPARE(road.indexOf(kQuillon), kOldIndex);
  road.server->Server().ReleaseStalls();
  QTRY_COMPARE(road.itemStatus(kTintwise), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.installedVersion(QStringLiteral("TintwiseDisplayManager")), QStringLiteral("3.2.1"));
  // Quillon stays at 5.0 and Open; the only post names Tintwise.
  QCOMPARE(road.installedVersion(QStringLiteral("QuillonManager")), QStringLiteral("5.0"));
  QCOMPARE(road.itemStatus(kQuillon), int(CApplicationInfoEnum::Open));
  QCOMPARE(road.analytics->posts().size(), 1);
  QCOMPARE(road.analytics->posts().first().args.first().toString(), kTintwise);
}

// Two installed copies below their forced versions form one batch, stalled halfway to check the
// combined progress.
void ApplicationManagerRoadTest::forcedUpdateBatch() {
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  road.installCopy(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("3.0"));
  road.setInfo(QStringLiteral("QuillonManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("5.1"));
  road.setInfo(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("3.2"));
  QList<int> statuses;
  connect(road.module.get(), &CApplicationModule::eachAppsForceUpdateStatusChanged, road.module.get(),
          [&] { statuses.append(road.module->getEachAppsForceUpdateStatus()); });
  // Before any load the status is NoNeedForceUpdate and the combined progress 0.0.
  QCOMPARE(road.module->getEachAppsForceUpdateStatus(), int(CApplicationInfoEnum::NoNeedForceUpdate));
  QCOMPARE(road.module->getDownloadProgressEachAppsForceUpdate(), 0.0);
  QVERIFY(road.load());
  QCOMPARE(statuses, QList<int>{CApplicationInfoEnum::NeedForceUpdate});
  // The batch holds exactly the two forced applications.
  QCOMPARE(int(road.manager->getForceUpdateApplications().size()), 2);

  road.stallInstaller(QStringLiteral("QuillonManager"));
  road.stallInstaller(QStringLiteral("TintwiseDisplayManager"));
  road.module->installEachAppsForceUpdate();
  // Both halfway: the overall fraction is the mean of the two.
  QTRY_COMPARE(road.itemStatus(kQuillon), int(CApplicationInfoEnum::Progress));
  QTRY_COMPARE(road.itemStatus(kTintwise), int(CApplicationInfoEnum::Progress));
  // The combined progress is the mean of the members: with 0.5 and 0.5 it is 0.5. QTRY because the
  // values settle asynchronously.
  QTRY_COMPARE(road.module->getDownloadProgressEachAppsForceUpdate(),
               (road.entry(kQuillon)->getDownloadProgress() + road.entry(kTintwise)->getDownloadProgress()) / 2);
  road.server->Server().ReleaseStalls();
  QTRY_COMPARE(statuses.last(), int(CApplicationInfoEnum::NoNeedForceUpdate));
  QCOMPARE(statuses, (QList<int>{CApplicationInfoEnum::NeedForceUpdate, CApplicationInfoEnum::Downloading,
                                 CApplicationInfoEnum::Installing, CApplicationInfoEnum::NoNeedForceUpdate}));
  QCOMPARE(road.installedVersion(QStringLiteral("QuillonManager")), QStringLiteral("5.1"));
  QCOMPARE(road.installedVersion(QStringLiteral("TintwiseDisplayManager")), QStringLiteral("3.2.1"));
  // One update post per member, not install posts.
  QCOMPARE(road.postedTypes(), (QList<int>{CGoogleAnalyticsEnum::ApplicationUpdate, CGoogleAnalyticsEnum::ApplicationUpdate}));

  // A later load neither rebuilds nor grows the batch.
  QVERIFY(road.load());
  QCOMPARE(statuses.size(), 4);
  QCOMPARE(road.manager->getForceUpdateInstalledIndexes().size(), 2);
}

// Tintwise's served signature is replaced by 64 bytes of 'x', so it downloads but fails
// verification, and the pass ends in FailInstall.
void ApplicationManagerRoadTest::forcedUpdateBatchWithFailure() {
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  road.installCopy(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("3.0"));
  road.setInfo(QStringLiteral("QuillonManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("5.1"));
  road.setInfo(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("3.2"));
  const QString kSignature = road.catalogueFile(QStringLiteral("TintwiseDisplayManager/TintwiseDisplayManagerSetup.exe.sig"));
  const QByteArray kGoodSignature = readFile(kSignature);
  QVERIFY(writeFile(kSignature, QByteArray(64, 'x')));
  QList<int> statuses;
  connect(road.module.get(), &CApplicationModule::eachAppsForceUpdateStatusChanged, road.module.get(),
          [&] { statuses.append(road.module->getEachAppsForceUpdateStatus()); });
  QVERIFY(road.load());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not signed by the maker")));
  road.module->installEachAppsForceUpdate();
  QTRY_COMPARE(statuses.last(), int(CApplicationInfoEnum::FailInstall));
  QCOMPARE(statuses, (QList<int>{CApplicationInfoEnum::NeedForceUpdate, CApplicationInfoEnum::Downloading,
                                 CApplicationInfoEnum::Installing, CApplicationInfoEnum::FailInstall}));
  // Only Quillon is recorded as installed.
  QCOMPARE(road.manager->getForceUpdateInstalledIndexes(), QSet<int>{road.indexOf(kQuillon)});

  // The next pass fetches only the member that failed.
  QVERIFY(writeFile(kSignature, kGoodSignature));
  const std::size_t kQuillonRequests = road.installerRequests(QStringLiteral("QuillonManager"));
  // Cleared so the second pass's statuses are checked alone; it starts at Downloading, without
  // NeedForceUpdate.
  statuses.clear();
  road.module->installEachAppsForceUpdate();
  QTRY_COMPARE(statuses.last(), int(CApplicationInfoEnum::NoNeedForceUpdate));
  QCOMPARE(statuses, (QList<int>{CApplicationInfoEnum::Downloading, CApplicationInfoEnum::Installing,
                                 CApplicationInfoEnum::NoNeedForceUpdate}));
  // Quillon's installer is not requested again; only Tintwise is fetched.
  QCOMPARE(road.installerRequests(QStringLiteral("QuillonManager")), kQuillonRequests);
  QCOMPARE(road.installedVersion(QStringLiteral("TintwiseDisplayManager")), QStringLiteral("3.2.1"));
}

// A running member stops the forced pass before anything is fetched: one signal tagged ForceUpdate
// naming Quillon, the status stays Downloading, and no request is made.
void ApplicationManagerRoadTest::forcedUpdateBatchWhileRunning() {
  Road road;
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));
  road.setInfo(QStringLiteral("QuillonManager"), QStringLiteral("forceUpdateVersion"), QStringLiteral("5.1"));
  QVERIFY(road.load());
  road.startProcessNamed(QStringLiteral("QuillonManager"));
  QSignalSpy running(road.module.get(), &CApplicationModule::applicationsRunning);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Application is running, skipping installation")));
  road.module->installEachAppsForceUpdate();
  // Checked without waiting: the signal is emitted during installEachAppsForceUpdate.
  QCOMPARE(running.count(), 1);
  QCOMPARE(running.first(), (QList<QVariant>{int(CApplicationModule::ForceUpdate), QStringList{kQuillon}}));
  QCOMPARE(road.module->getEachAppsForceUpdateStatus(), int(CApplicationInfoEnum::Downloading));
  QCOMPARE(road.installerRequests(QStringLiteral("QuillonManager")), std::size_t(0));
}

// One application per forced-update reason, plus one that needs none.
void ApplicationManagerRoadTest::forceUpdateStatus() {
  Road road;
  // No supportMonitor.json is written for this copy.
  road.installCopy(QStringLiteral("QuillonManager"), QStringLiteral("5.0"));       // no support file
  road.installCopy(QStringLiteral("TintwiseDisplayManager"), QStringLiteral("3.2.1"));
  road.installCopy(QStringLiteral("KindlewickRefreshKit"), QStringLiteral("2.0.5"));
  // The served forced version 2.1 is above the installed 2.0.5.
  road.setInfo(QStringLiteral("KindlewickRefreshKit"), QStringLiteral("forceUpdateVersion"), QStringLiteral("2.1"));
  // Tintwise's installed copy supports one model less than its newest version.
  const QJsonArray kLatest = QJsonDocument::fromJson(readFile(road.catalogueFile(
                                 QStringLiteral("TintwiseDisplayManager/supportMonitor.json")))).object()
                                 .value(QStringLiteral("supportMonitor")).toArray();
  // At least two models, so the installed list keeps at least one after losing the last.
  QVERIFY(kLatest.size() >= 2);
  QJsonArray installed = kLatest;
  installed.removeLast();
  QVERIFY(writeFile(road.root.filePath(QStringLiteral("apps/TintwiseDisplayManager/supportMonitor.json")),
                         QJsonDocument(QJsonObject{{QStringLiteral("supportMonitor"), installed}}).toJson()));
  // The only connected model is the one the installed copy lacks, given in upper case.
  road.monitors->models = {kLatest.last().toString().toUpper()};
  QVERIFY(road.load());
  const QList<std::pair<QString, int>> kExpected = {
      {kQuillon, CApplicationInfoEnum::NeedUpdateBecauseOfOldVersion},
      {kTintwise, CApplicationInfoEnum::NeedUpdateBecauseOfNewMonitor},
      {kKindlewick, CApplicationInfoEnum::NeedUpdateBecauseOfRemote},
      {QStringLiteral("Huetrace+"), CApplicationInfoEnum::NoNeedUpdate},
  };
  // Expected reasons: Quillon by old version, Tintwise by the new monitor, Kindlewick by the
  // remote version, Huetrace+ not installed and needing none.
  for (const auto& [kName, kStatus] : kExpected) {
    QCOMPARE(road.module->getApplicationForceUpdateStatus(road.indexOf(kName)), kStatus);
  }
  QVERIFY(road.module->getIsApplicationSupportMonitorConnected(road.indexOf(QStringLiteral("Huetrace+"))));
  QVERIFY(road.module->getIsApplicationSupportMonitorConnected(road.indexOf(kTintwise)));
  // Cleared after loading; the next check reads the now empty set and reports no supported monitor
  // connected.
  road.monitors->models.clear();
  QVERIFY(!road.module->getIsApplicationSupportMonitorConnected(road.indexOf(QStringLiteral("Huetrace+"))));
}

// A QCoreApplication without GUI is enough, and load needs its event loop for processEvents.
QTEST_GUILESS_MAIN(ApplicationManagerRoadTest)
#include "ApplicationManagerRoadTest.moc"
