/*
 * Public face of the controller. It keeps one process-wide instance behind a guarded pointer,
 * stores each module through a setter into ControllerPrivate, and forwards start-up, reload and
 * clean-up there. The setters only store, and connectModules then wires what was stored, so the
 * setters run first. The getters hand QML raw pointers whose owners are the shared pointers kept
 * in the private part.
 */
#include "Controller.h"

#include <QPointer>

#include "CConfigDataEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CSystemEventManager.h"
#include "ControllerPrivate.h"
#include "PendingModules.h"
#include "catalogue/CLocalDataManager.h"
#include "catalogue/CRemoteInfo.h"

namespace {
// A QPointer turns null when the controller is destroyed, by QML or by releaseInstance, so
// instance() then makes a new one rather than returning a dangling pointer.
QPointer<Controller>& processController() {
  static QPointer<Controller> pController;
  return pController;
}
}  // namespace

Controller* Controller::instance() {
  QPointer<Controller>& pController = processController();
  if (!pController) pController = new Controller();
  return pController;
}

// When the controller is already gone, data() is null and the delete does nothing.
void Controller::releaseInstance() { delete processController().data(); }

Controller::Controller(QObject* pParent) : QObject(pParent), mpPrivate(new ControllerPrivate(this)) {}

Controller::~Controller() { delete mpPrivate; }

void Controller::initialize() { mpPrivate->initialize(); }

void Controller::setApplicationModule(std::shared_ptr<CApplicationModule> module) {
  mpPrivate->mpApplicationModule = std::move(module);
}

void Controller::setMonitorModule(std::shared_ptr<CMonitorModule> module) {
  mpPrivate->mpMonitorModule = std::move(module);
}

void Controller::setSystemEventManager(std::shared_ptr<CSystemEventManager> manager) {
  mpPrivate->mpSystemEventManager = std::move(manager);
}

void Controller::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module) {
  mpPrivate->mpRemoteDataModule = std::move(module);
}

void Controller::setLocalDataManager(std::shared_ptr<CLocalDataManager> manager) {
  mpPrivate->mpLocalDataManager = std::move(manager);
}

void Controller::setSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateModule> module) {
  mpPrivate->mpSoftwareUpdateModule = std::move(module);
}

void Controller::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  mpPrivate->mpRemoteInfo = std::move(remoteInfo);
}

void Controller::setConfigModule(std::shared_ptr<CConfigModule> module) {
  mpPrivate->mpConfigModule = std::move(module);
}

void Controller::setSystemStatusModule(std::shared_ptr<CSystemStatusModule> module) {
  mpPrivate->mpSystemStatusModule = std::move(module);
}

void Controller::setApplicationDetailModule(std::shared_ptr<CApplicationDetailModule> module) {
  mpPrivate->mpApplicationDetailModule = std::move(module);
}

void Controller::restartConnectRemote() { mpPrivate->restartConnectRemote(); }

void Controller::connectModules() {
  mpPrivate->connectModules();
  // Runs after the wiring, so the config module already holds the remote info and the remote data
  // module when it initializes.
  if (mpPrivate->mpConfigModule) mpPrivate->mpConfigModule->initialize();
  if (mpPrivate->mpRemoteDataModule) {
    // Direct connection: the reload runs in the emitting thread at the timeout. The module is the
    // context object, so the connection goes away with the module.
    connect(mpPrivate->mpRemoteDataModule.get(), &CRemoteDataModule::resyncDataTimeout,
            mpPrivate->mpRemoteDataModule.get(), [this] { restartConnectRemote(); },
            Qt::DirectConnection);
  }
}

void Controller::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  mpPrivate->mpGoogleAnalyticsManager = std::move(manager);
}

void Controller::setScreenkeepLogStream(std::shared_ptr<std::wofstream> stream) {
  // A stream passed before setMonitorModule is dropped, because there is no module yet to take it.
  if (mpPrivate->mpMonitorModule) mpPrivate->mpMonitorModule->setFileStream(std::move(stream));
}

void Controller::setNetworkMonitorFactory(NetworkMonitorFactory factory) {
  mpPrivate->mNetworkMonitorFactory = std::move(factory);
}

int Controller::oauthServerModeFor(int serverMode) {
  constexpr int kProd = 0;
  constexpr int kStage = 1;
  // For example, Dev gives 1 and Official gives 0.
  return (serverMode == CConfigDataEnum::Dev || serverMode == CConfigDataEnum::Staging) ? kStage
                                                                                        : kProd;
}

CApplicationModule* Controller::applicationModule() const {
  return mpPrivate->mpApplicationModule.get();
}

CMonitorModule* Controller::monitorModule() const { return mpPrivate->mpMonitorModule.get(); }

CRemoteDataModule* Controller::remoteDataModule() const {
  return mpPrivate->mpRemoteDataModule.get();
}

QObject* Controller::softwareUpdateModule() const {
#ifdef ORBIS_HAVE_SOFTWARE_UPDATE_MODULE
  return mpPrivate->mpSoftwareUpdateModule.get();
#else
  // Without ORBIS_HAVE_SOFTWARE_UPDATE_MODULE, QML sees null here even when a module was set.
  return nullptr;
#endif
}

CConfigModule* Controller::configModule() const { return mpPrivate->mpConfigModule.get(); }

CSystemStatusModule* Controller::systemStatusModule() const {
  return mpPrivate->mpSystemStatusModule.get();
}

CApplicationDetailModule* Controller::applicationDetailModule() const {
  return mpPrivate->mpApplicationDetailModule.get();
}

void Controller::cleanupBeforeQuit() { mpPrivate->cleanupBeforeQuit(); }

void Controller::handleNetworkReconnected() {
  // The reload waits on a nested event loop, so networkReconnected goes out only after the load
  // has ended.
  restartConnectRemote();
  emit networkReconnected();
}
