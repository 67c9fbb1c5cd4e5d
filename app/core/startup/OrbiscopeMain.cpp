#include "OrbiscopeMain.h"

#include <curl/curl.h>

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>
#include <locale>
#include <optional>

#include "CAnalyticsSettings.h"
#include "CAppRunningHandler.h"
#include "CCrashDumpWriter.h"
#include "CLogMessageHandler.h"
#include "CGA4Tracker.h"
#include "CModuleFactory.h"
#include "COAuthController.h"
#include "Controller.h"
#include "ControllerFactory.h"
#include "GpuVendorQuery.h"
#include "LanguageManager.h"
#include "PoolWorkWait.h"

namespace {

// The analytics tracker's fixed texts; its measurement ID and API secret are settings.
const QString kApplicationName = QStringLiteral("Orbiscope");
const QString kStartEventName = QStringLiteral("orbis_use_version");

const QStringList kFontPaths = {QStringLiteral(":/Resources/fonts/Inter-Regular.ttf"),
                                QStringLiteral(":/Resources/fonts/Inter-Medium.ttf"),
                                QStringLiteral(":/Resources/fonts/Inter-SemiBold.ttf")};

// Shows the first root window in front, without leaving it on top.
void raiseMainWindow(QQmlApplicationEngine* pEngine) {
  const QList<QObject*> kRoots = pEngine->rootObjects();
  QWindow* pWindow = kRoots.isEmpty() ? nullptr : qobject_cast<QWindow*>(kRoots.first());
  if (!pWindow) return;
  pWindow->show();
  pWindow->raise();
  pWindow->requestActivate();
  const Qt::WindowFlags kFlags = pWindow->flags();
  pWindow->setFlags(kFlags | Qt::WindowStaysOnTopHint);
  pWindow->setFlags(kFlags & ~Qt::WindowStaysOnTopHint);
}

std::locale utf8Locale() {
  for (const char* pName : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    try {
      return std::locale(pName);
    } catch (const std::runtime_error&) {
    }
  }
  return std::locale();
}

}  // namespace

void connectSignInCancel(QCoreApplication* pApplication, COAuthController* pSignIn) {
  QObject::connect(pApplication, &QCoreApplication::aboutToQuit, pSignIn, &COAuthController::cancelAuth,
                   Qt::UniqueConnection);
}

void loadApplicationFonts() {
  QStringList failed;
  for (const QString& kPath : kFontPaths) {
    const int kId = QFontDatabase::addApplicationFont(kPath);
    if (kId == -1) {
      failed << kPath;
      qWarning() << "[Font] Failed to load:" << kPath;
      continue;
    }
    qInfo() << "[Font] Loaded:" << kPath << "-> families:"
            << QFontDatabase::applicationFontFamilies(kId).join(QStringLiteral(", "));
  }
  if (!failed.isEmpty()) {
    qWarning() << "[Font] Some fonts failed:" << failed.join(QStringLiteral(", "));
  }
}

std::shared_ptr<std::wofstream> openScreenkeepLogStream(const QString& kPath) {
  auto stream = std::make_shared<std::wofstream>();
  // Wide text reaches the file as UTF-8; the "C" locale would fail on the first non-ASCII
  // character and drop the rest of the stream.
  stream->imbue(utf8Locale());
  stream->open(QFile::encodeName(kPath).toStdString(), std::ios::out | std::ios::app);
  return stream;
}

int orbiscopeMain(int argc, char** argv) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
  QT_WARNING_POP

  const QString kVendor = queryGpuVendor();
  const bool kIntel = isIntelGpuVendor(kVendor);
#ifdef Q_OS_WIN
  if (kIntel) qputenv("QSG_RHI_BACKEND", "d3d11");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Direct3D11);
#endif

  CLogMessageHandler::instance().installLogMessageHandler();

  int exitCode = -1;
  std::optional<QGuiApplication> application;
  application.emplace(argc, argv);
  // Once, before any thread can start a transfer.
  curl_global_init(CURL_GLOBAL_DEFAULT);

  qInfo().noquote() << kVendor;
#ifdef Q_OS_WIN
  if (kIntel) qInfo() << "You are using DirectX";
#else
  Q_UNUSED(kIntel);
  qInfo() << "You are using the platform's default graphics interface";
#endif

  CCrashDumpWriter::install();
  loadApplicationFonts();

  std::optional<QQmlApplicationEngine> engine;
  engine.emplace();
  COAuthController& signIn = COAuthController::instance();
  engine->rootContext()->setContextProperty(QStringLiteral("oauth"), &signIn);
  connectSignInCancel(&*application, &signIn);

  auto guard = std::make_shared<CAppRunningHandler>();
  if (guard->isApplicationRunning()) {
    qInfo() << "[ main ]" << "Application is already running, raise application window";
    guard->sendRaiseRequest();
  } else {
    // The tracker starts its location lookup at once: an instance that only raises the
    // first one has no use for it and would leave the request behind when it ends.
    const CAnalyticsSettings kAnalytics = CAnalyticsSettings::fromEnvironment();
    engine->rootContext()->setContextProperty(
        QStringLiteral("ga4"), CGA4Tracker::instance(kApplicationName, kAnalytics.measurementId,
                                                     kAnalytics.apiSecret, kStartEventName));

    QQmlApplicationEngine* pEngine = &*engine;
    QObject::connect(guard.get(), &CAppRunningHandler::receiveRaiseMainWindowRequest,
                     [pEngine] { raiseMainWindow(pEngine); });

    std::shared_ptr<LanguageManager> languageManager = LanguageManager::instance();
    languageManager->setEngine(pEngine);
    languageManager->initSystemLanguage();
    engine->rootContext()->setContextProperty(QStringLiteral("languageManager"),
                                              languageManager.get());
    guard->startLocalServer();

    auto controllerFactory = std::make_shared<ControllerFactory>();
    controllerFactory->initialize(&*application, pEngine);

    QString screenkeepLogPath = CLogMessageHandler::screenkeepLogFilePath();
    std::shared_ptr<std::wofstream> screenkeepLog = openScreenkeepLogStream(screenkeepLogPath);
    controllerFactory->setScreenkeepLogStream(screenkeepLog);

    QTimer::singleShot(0, [] { Controller::instance()->initialize(); });
    exitCode = QGuiApplication::exec();
    // A quit during a check or a rescan leaves that job running; it ends (a transfer cut
    // short) while its modules, libcurl and the log still exist.
    waitForPoolWork();

    CLogMessageHandler::instance().uninstallLogMessageHandler();
    screenkeepLog->close();
    screenkeepLog.reset();
    screenkeepLogPath.clear();
    controllerFactory.reset();
    languageManager.reset();
  }

  guard.reset();
  engine.reset();
  // The modules are QObjects of this application: they go while it still exists, and on
  // this thread, since the pool's work has ended (above).
  Controller::releaseInstance();
  CModuleFactory::instance()->clear();
  curl_global_cleanup();
  application.reset();
  return exitCode;
}
