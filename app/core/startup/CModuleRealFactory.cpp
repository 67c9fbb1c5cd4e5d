/*
 * Builds each of the program's modules from concrete connectors, handlers and managers, passing
 * every collaborator in through constructors. The constructor fills a table of ten key and builder
 * pairs in build order. Each builder wraps one create method's shared pointer in a std::any; the
 * software update entry is left with an empty function. Callers read the table through builders(),
 * which hands out a copy, and may first replace an entry with setBuilder. Every create call makes
 * a fresh set of objects, so two calls share nothing, and only createRemoteDataModule calls
 * another create method.
 */
#include "CModuleRealFactory.h"

#include <QSettings>

#include "CConfigData.h"
#include "CDownloadManager.h"
#include "CGoogleAnalyticsManager.h"
#include "CQApplicationConnector.h"
#include "CQDateTimeConnector.h"
#include "CQProcessConnector.h"
#include "CQSettingConnector.h"
#include "CConfigManager.h"
#include "CConfigModule.h"
#include "CConnectScreenkeepEntry.h"
#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorListModel.h"
#include "CMonitorManager.h"
#include "CMonitorModelNameConverter.h"
#include "CMonitorModule.h"
#include "CQDirConnector.h"
#include "CQFileConnector.h"
#include "CQStandardPathsConnector.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CSystemEventCallbackFactory.h"
#include "CSystemEventEntry.h"
#include "CSystemEventManager.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModule.h"
#include "CThreadPoolManager.h"
#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CApplicationInfoFactory.h"
#include "catalogue/CApplicationInstallArgumentsFactory.h"
#include "catalogue/CApplicationListModel.h"
#include "catalogue/CApplicationManager.h"
#include "catalogue/CApplicationModule.h"
#include "catalogue/CEd25519SignatureVerifier.h"
#include "catalogue/CWinAppRunningDetector.h"
#include "catalogue/CWindowsApplicationDetector.h"
#include "catalogue/CWindowsExecutableRunner.h"
#include "catalogue/CWindowsUninstallerFactory.h"
#include "catalogue/CApplicationDetailManager.h"
#include "catalogue/CApplicationDetailModule.h"
#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CLocalApplicationDataHandler.h"
#include "catalogue/CLocalApplicationListHandler.h"
#include "catalogue/CLocalDataManager.h"
#include "catalogue/CLocalIconDataHandler.h"
#include "catalogue/CRemoteApplicationDataFetchTaskFactory.h"
#include "catalogue/CRemoteApplicationDataFetcherFactory.h"
#include "catalogue/CRemoteApplicationListFetcher.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteDataManager.h"
#include "catalogue/CRemoteDataModule.h"
#include "catalogue/CRemoteExploreContentFetcher.h"

using std::make_shared;

// A function-local static, so the factory is made once on the first call even when threads race
// for it. It gets no parent and nothing here deletes it, so it lasts until the process ends.
CModuleRealFactory* CModuleRealFactory::instance() {
  static CModuleRealFactory* pFactory = new CModuleRealFactory();
  return pFactory;
}

// Each builder captures this, so a builder copied out of the table can run only while this factory
// is alive. The software update entry holds an empty std::function, and calling it throws
// std::bad_function_call. A caller therefore tests build before running it, or installs a builder
// with setBuilder.
CModuleRealFactory::CModuleRealFactory(QObject* pParent) : QObject(pParent) {
  mBuilders = {
      {kApplicationModuleKey, [this] { return std::any(createApplicationModule()); }},
      {kMonitorModuleKey, [this] { return std::any(createMonitorModule()); }},
      {kSystemEventManagerKey, [this] { return std::any(createSystemEventManager()); }},
      {kRemoteDataModuleKey, [this] { return std::any(createRemoteDataModule()); }},
      {kLocalDataManagerKey, [this] { return std::any(createLocalDataManager()); }},
      {kSoftwareUpdateModuleKey, nullptr},
      {kConfigModuleKey, [this] { return std::any(createConfigModule()); }},
      {kSystemStatusModuleKey, [this] { return std::any(createSystemStatusModule()); }},
      {kGoogleAnalyticsManagerKey, [this] { return std::any(createGoogleAnalyticsManager()); }},
      {kApplicationDetailModuleKey, [this] { return std::any(createApplicationDetailModule()); }},
  };
}

CModuleRealFactory::~CModuleRealFactory() = default;

// Returns a copy: editing the vector changes nothing here, and a copy taken earlier does not see a
// later setBuilder.
std::vector<CModuleRealFactory::Builder> CModuleRealFactory::builders() { return mBuilders; }

// Scans the ten entries, replaces the builder of the first one with an equal key and returns true.
// An unknown key leaves the table as it was and returns false. For example,
// setBuilder(kSoftwareUpdateModuleKey, f) returns true, and the sixth entry then builds with f.
// Passing an empty function empties the entry again.
bool CModuleRealFactory::setBuilder(const QString& kKey, std::function<std::any()> build) {
  for (Builder& builder : mBuilders) {
    if (builder.key == kKey) {
      builder.build = std::move(build);
      return true;
    }
  }
  return false;
}

// The application detector and the manager get the same process connector and settings-backed
// detector chain. The runner is shared by the uninstaller factory and the manager. Downloads and
// installs use two separate pools, so a download never queues in the same pool as an install; the
// download pool keeps its connector's default thread count.
std::shared_ptr<CApplicationModule> CModuleRealFactory::createApplicationModule() {
  auto file = make_shared<CQFileConnector>();
  auto process = make_shared<CQProcessConnector>();
  auto settings = make_shared<CQSettingConnector>();
  auto detector = make_shared<CWindowsApplicationDetector>(settings, process);
  auto json = make_shared<CJsonObject>();
  auto supportMonitorHandler = make_shared<CApplicationSupportMonitorHandler>();
  auto entryFactory = make_shared<CApplicationInfoFactory>(detector, file, json, supportMonitorHandler);
  auto downloadTimer = make_shared<CQTimerConnector>();
  auto downloadPoolConnector = make_shared<CQThreadPoolConnector>();
  auto downloadPool = make_shared<CThreadPoolManager>(downloadPoolConnector);
  auto downloadManager = make_shared<CDownloadManager>(downloadTimer, downloadPool, nullptr);
  // One install or uninstall at a time.
  auto installPoolConnector = make_shared<CQThreadPoolConnector>();
  installPoolConnector->setMaxThreadCount(1);
  auto installPool = make_shared<CThreadPoolManager>(installPoolConnector);
  auto installArgumentsFactory = make_shared<CApplicationInstallArgumentsFactory>();
  auto runner = make_shared<CWindowsExecutableRunner>();
  auto uninstallerFactory = make_shared<CWindowsUninstallerFactory>(runner);
  auto runningDetector = make_shared<CWinAppRunningDetector>();
  // Every downloaded installer is checked against the maker's key before it runs.
  QSettings keySettings;
  auto signatureVerifier =
      make_shared<CEd25519SignatureVerifier>(CEd25519SignatureVerifier::publicKeyFromSettings(keySettings));
  // The list model and the module below are both built over this one manager, so they see the same
  // entries and transfers.
  auto manager = make_shared<CApplicationManager>(process, entryFactory, downloadManager, installPool,
                                                  installArgumentsFactory, uninstallerFactory, runner,
                                                  runningDetector, signatureVerifier);
  auto listModel = make_shared<CApplicationListModel>(manager, nullptr);
  return make_shared<CApplicationModule>(manager, listModel, nullptr);
}

// The list model and the module hold the same manager, built over the bridge and the two
// converters.
std::shared_ptr<CMonitorModule> CModuleRealFactory::createMonitorModule() {
  auto firmwareConverter = make_shared<CMonitorFirmwareVersionConverter>();
  auto bridge = make_shared<CConnectScreenkeepEntry>();
  auto modelNameConverter = make_shared<CMonitorModelNameConverter>();
  auto manager = make_shared<CMonitorManager>(bridge, firmwareConverter, modelNameConverter);
  auto listModel = make_shared<CMonitorListModel>(manager, nullptr);
  return make_shared<CMonitorModule>(manager, listModel, nullptr);
}

std::shared_ptr<CSystemEventManager> CModuleRealFactory::createSystemEventManager() {
  auto entry = make_shared<CSystemEventEntry>();
  auto callbackFactory = make_shared<CSystemEventCallbackFactory>();
  return make_shared<CSystemEventManager>(entry, callbackFactory);
}

// Calls createRemoteDataManager, so each remote data module gets a manager of its own.
std::shared_ptr<CRemoteDataModule> CModuleRealFactory::createRemoteDataModule() {
  return make_shared<CRemoteDataModule>(createRemoteDataManager(), nullptr);
}

// The data fetcher factory gets its own data handler and support monitor handler, separate from
// the ones the application and local data builders make. The manager's pool comes from a new
// connector left at its default thread count, apart from the application module's pools.
std::shared_ptr<CRemoteDataManager> CModuleRealFactory::createRemoteDataManager() {
  auto json = make_shared<CJsonObject>();
  auto dataHandler = make_shared<CApplicationDataHandler>();
  auto listDataHandler = make_shared<CApplicationListDataHandler>();
  auto supportMonitorHandler = make_shared<CApplicationSupportMonitorHandler>();
  auto getFetcher = make_shared<CRemoteDataFetcher>();
  // The list and the explore fetchers share the one GET fetcher and the one JSON object.
  auto listFetcher = make_shared<CRemoteApplicationListFetcher>(getFetcher, json, listDataHandler);
  auto dataFetcherFactory =
      make_shared<CRemoteApplicationDataFetcherFactory>(dataHandler, supportMonitorHandler);
  auto exploreFetcher = make_shared<CRemoteExploreContentFetcher>(getFetcher, json);
  auto resyncTimer = make_shared<CQTimerConnector>();
  auto poolConnector = make_shared<CQThreadPoolConnector>();
  auto poolManager = make_shared<CThreadPoolManager>(poolConnector);
  auto taskFactory = make_shared<CRemoteApplicationDataFetchTaskFactory>();
  return make_shared<CRemoteDataManager>(listFetcher, dataFetcherFactory, exploreFetcher,
                                         resyncTimer, poolManager, taskFactory);
}

std::shared_ptr<CLocalDataManager> CModuleRealFactory::createLocalDataManager() {
  // One folder connector and one paths connector for the three cache handlers; each handler
  // has its own file connector and JSON object.
  auto dir = make_shared<CQDirConnector>();
  auto paths = make_shared<CQStandardPathsConnector>();
  // These data and list handlers are new objects, separate from the remote data manager's, so the
  // cache side and the fetch side keep no handler state in common.
  auto dataHandler = make_shared<CApplicationDataHandler>();
  auto localDataHandler = make_shared<CLocalApplicationDataHandler>(
      dataHandler, make_shared<CQFileConnector>(), dir, make_shared<CJsonObject>(), paths);
  auto listDataHandler = make_shared<CApplicationListDataHandler>();
  auto localListHandler = make_shared<CLocalApplicationListHandler>(
      listDataHandler, make_shared<CQFileConnector>(), dir, make_shared<CJsonObject>(), paths);
  auto iconHandler = make_shared<CLocalIconDataHandler>(make_shared<CQFileConnector>(), dir,
                                                        make_shared<CJsonObject>(), paths);
  // The manager also receives the same folder and paths connectors that the three handlers use.
  return make_shared<CLocalDataManager>(localDataHandler, localListHandler, iconHandler, dir, paths);
}

std::shared_ptr<CConfigModule> CModuleRealFactory::createConfigModule() {
  auto json = make_shared<CJsonObject>();
  auto paths = make_shared<CQStandardPathsConnector>();
  auto file = make_shared<CQFileConnector>();
  auto data = make_shared<CConfigData>();
  auto manager = make_shared<CConfigManager>(json, paths, file, data);
  return make_shared<CConfigModule>(manager, nullptr);
}

std::shared_ptr<CSystemStatusModule> CModuleRealFactory::createSystemStatusModule() {
  auto manager = make_shared<CSystemStatusManager>();
  return make_shared<CSystemStatusModule>(manager, nullptr);
}

std::shared_ptr<CGoogleAnalyticsManager> CModuleRealFactory::createGoogleAnalyticsManager() {
  // Events go to the process-wide tracker, which start-up creates first.
  return make_shared<CGoogleAnalyticsManager>(make_shared<CQDateTimeConnector>(),
                                              make_shared<CQApplicationConnector>());
}

// The detail manager is built without collaborators, and the module holds it.
std::shared_ptr<CApplicationDetailModule> CModuleRealFactory::createApplicationDetailModule() {
  auto manager = make_shared<CApplicationDetailManager>();
  return make_shared<CApplicationDetailModule>(manager, nullptr);
}
