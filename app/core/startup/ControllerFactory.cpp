/*
 * Start-up sequence that turns the built modules into the QML window. initialize moves the modules
 * from the module table into the process controller and lets it wire them. It connects the
 * clean-up to both the quit request and aboutToQuit, registers the QML types, then loads the main
 * window and exits with -1 if the root object cannot be created. The singleton provider hands QML
 * the same controller the modules went into, so the interface works on the wired instance.
 */
#include "ControllerFactory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml>

#include "CConfigDataEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CModuleFactory.h"
#include "CModuleRealFactory.h"
#include "CQuitRequestFilter.h"
#include "CSystemEventManager.h"
#include "Controller.h"
#include "account/CSoftwareUpdateEnum.h"
#include "account/CSoftwareUpdateModule.h"
#include "catalogue/CApplicationInfoEnum.h"
#include "catalogue/CLocalDataManager.h"
#include "catalogue/CRemoteInfo.h"

namespace {

const char* const kModuleUri = "Controller";
const QString kEnumReason = QStringLiteral("Not creatable as it is an enum type");

// Ignores both engine arguments and returns the process controller, so QML gets the instance the
// modules were handed to.
QObject* controllerProvider(QQmlEngine*, QJSEngine*) { return Controller::instance(); }

}  // namespace

ControllerFactory::ControllerFactory(QObject* pParent) : QObject(pParent) {}

ControllerFactory::~ControllerFactory() = default;

void ControllerFactory::initialize(QGuiApplication* pApplication, QQmlApplicationEngine* pEngine) {
  // The modules must be in the controller before connectModules wires them on the next lines.
  const SingletonProvider kProvider = prepareModules();
  Controller* pController = Controller::instance();
  pController->connectModules();
  // Both this and the quit request connection call the same slot; the private part acts only on
  // the first call.
  connect(pApplication, &QCoreApplication::aboutToQuit, pController, &Controller::cleanupBeforeQuit);
  // Already at the quit request: a quit during a load's nested wait would otherwise reach
  // aboutToQuit only once the load's transfers had ended by themselves.
  connect(CQuitRequestFilter::install(pApplication), &CQuitRequestFilter::quitRequested, pController,
          &Controller::cleanupBeforeQuit);
  // Registered before load, so that main.qml's import of the module resolves.
  registerQmlTypes(kProvider);

  const QUrl kUrl(kMainQmlUrl);
  connect(
      pEngine, &QQmlApplicationEngine::objectCreated, pApplication,
      [kUrl](QObject* pObject, const QUrl& kObjectUrl) {
        // Queued, and it exits only when the created object is null and belongs to the main
        // window's URL; other failed objects are ignored.
        if (!pObject && kUrl == kObjectUrl) QCoreApplication::exit(-1);
      },
      Qt::QueuedConnection);
  // The window comes from the interface's resources; a build without them cannot show one.
  if (!QFile::exists(QStringLiteral(":/Resources/main.qml"))) {
    // Only logs: the load below still runs, and the objectCreated handler then ends the program
    // with -1.
    qCritical() << "[ ControllerFactory::initialize ]"
                << "The main window is not part of this program:" << kUrl.toString();
  }
  pEngine->load(kUrl);
}

void ControllerFactory::setScreenkeepLogStream(std::shared_ptr<std::wofstream> stream) {
  Controller::instance()->setScreenkeepLogStream(std::move(stream));
}

ControllerFactory::SingletonProvider ControllerFactory::prepareModules() {
  handModules(*CModuleFactory::instance(), *Controller::instance());
  return &controllerProvider;
}

void ControllerFactory::handModules(CModuleFactory& modules, Controller& controller) {
  CModuleFactory* pModules = &modules;
  Controller* pController = &controller;
  using Keys = CModuleRealFactory;
  pController->setApplicationModule(pModules->get<CApplicationModule>(Keys::kApplicationModuleKey));
  pController->setMonitorModule(pModules->get<CMonitorModule>(Keys::kMonitorModuleKey));
  pController->setSystemEventManager(
      pModules->get<CSystemEventManager>(Keys::kSystemEventManagerKey));
  pController->setRemoteDataModule(pModules->get<CRemoteDataModule>(Keys::kRemoteDataModuleKey));
  pController->setLocalDataManager(pModules->get<CLocalDataManager>(Keys::kLocalDataManagerKey));
  pController->setSoftwareUpdateModule(
      pModules->get<CSoftwareUpdateModule>(Keys::kSoftwareUpdateModuleKey));
  pController->setConfigModule(pModules->get<CConfigModule>(Keys::kConfigModuleKey));
  // A new address builder is made here rather than taken from the table; connectModules later
  // hands this one object to the remote data, software update and config modules.
  pController->setRemoteInfo(std::make_shared<CRemoteInfo>());
  pController->setSystemStatusModule(
      pModules->get<CSystemStatusModule>(Keys::kSystemStatusModuleKey));
  pController->setGoogleAnalyticsManager(
      pModules->get<CGoogleAnalyticsManager>(Keys::kGoogleAnalyticsManagerKey));
  pController->setApplicationDetailModule(
      pModules->get<CApplicationDetailModule>(Keys::kApplicationDetailModuleKey));
}

void ControllerFactory::registerQmlTypes(SingletonProvider provider) {
  // The provider gives every engine the same controller.
  qmlRegisterSingletonType<Controller>(kModuleUri, 1, 0, "Controller", provider);
  qmlRegisterUncreatableType<CApplicationInfoEnum>(kModuleUri, 1, 0, "ApplicationInfoEnum",
                                                   kEnumReason);
  qmlRegisterUncreatableType<CSoftwareUpdateEnum>(kModuleUri, 1, 0, "SoftwareUpdateEnum",
                                                  kEnumReason);
  qmlRegisterUncreatableType<CConfigDataEnum>(kModuleUri, 1, 0, "ConfigDataEnum", kEnumReason);
}
