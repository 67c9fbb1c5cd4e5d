// What the program waits for after its event loop: work that a quit left on Qt's global pool.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "CDownloadManager.h"
#include "CMonitorModule.h"
#include "CQApplicationConnector.h"
#include "CQFileConnector.h"
#include "CQTemporaryDirConnector.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CSoftwareUpdateDataFetcher.h"
#include "CSoftwareUpdateEnum.h"
#include "CSoftwareUpdateManager.h"
#include "CSystemEventCallbackFactory.h"
#include "CThreadPoolManager.h"
#include "CurlGlobal.h"
#include "PoolWorkWait.h"
#include "catalogue/CApplicationInstallArgumentsFactory.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"
#include "catalogue/CWindowsExecutableRunner.h"
#include "testsupport/LoopbackHttpServer.h"

namespace {

constexpr int kWaitMs = 15000;

class FixedApplication : public CQApplicationConnector {
 public:
  QString applicationVersion() override { return QStringLiteral("1.0"); }
};

// A rescan that lasts until the test lets it end.
class HeldMonitorModule : public CMonitorModule {
 public:
  HeldMonitorModule(QSemaphore* pStarted, QSemaphore* pRelease, std::atomic<bool>* pFinished)
      : CMonitorModule(nullptr, nullptr), mpStarted(pStarted), mpRelease(pRelease), mpFinished(pFinished) {}
  void catchMonitors() override {
    mpStarted->release();
    mpRelease->acquire();
    *mpFinished = true;
  }

 private:
  QSemaphore* mpStarted;
  QSemaphore* mpRelease;
  std::atomic<bool>* mpFinished;
};

}  // namespace

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  // As the program does.
  void initTestCase() { QVERIFY(setUpCurlGlobal()); }
  void cleanupTestCase() { tearDownCurlGlobal(); }

  void quitDuringACheckEndsIt() {
    testsupport::LoopbackHttpServer server;
    const QJsonObject kDocument{{"latestVersion", "2.0"}};
    testsupport::HttpReply held =
        testsupport::HttpReply::Json(QJsonDocument(kDocument).toJson().toStdString());
    held.stallAfter = 0;
    server.Set("/official/windows/orbiscope/applicationInfo.json", held);
    CRemoteEndpoints endpoints;
    endpoints.catalogueBaseUrl = QString::fromStdString(server.BaseUrl());
    auto downloads = std::make_shared<CDownloadManager>(
        std::make_shared<CQTimerConnector>(),
        std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>()));
    auto fetcher = std::make_shared<CRemoteDataFetcher>();
    // Left to itself the stalled transfer would last far longer than the test.
    fetcher->setTimeouts(kWaitMs, 600000);
    CSoftwareUpdateManager manager(
        std::make_shared<CSoftwareUpdateDataFetcher>(fetcher, std::make_shared<CJsonObject>()),
        std::make_shared<CWindowsExecutableRunner>(), std::make_shared<FixedApplication>(), downloads,
        std::make_shared<CQFileConnector>(), std::make_shared<CQTemporaryDirConnector>(),
        std::make_shared<CQTimerConnector>(), std::make_shared<CApplicationInstallArgumentsFactory>(), nullptr);
    manager.setRemoteInfo(std::make_shared<CRemoteInfo>(endpoints));

    manager.checkUpdate();
    QVERIFY(QTest::qWaitFor([&] { return server.StalledCount() == 1; }, kWaitMs));
    // Should the wait not end the transfer, the server answers after a while, so that the
    // test fails instead of hanging.
    bool answeredByWatchdog = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
      answeredByWatchdog = true;
      server.ReleaseStalls();
    });
    watchdog.start(kWaitMs);
    waitForPoolWork();
    CRemoteDataFetcher::setTransfersAborted(false);
    QVERIFY(!answeredByWatchdog);
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    // The check's end (a failed fetch) reached the manager before the wait returned.
    QCOMPARE(manager.getStatus(), int(CSoftwareUpdateEnum::Check));
    server.ReleaseStalls();
  }

  // A call delivered by the wait starts pool work (as a queued reconnect starts a check), and
  // that work posts the next such call: the wait returns only when none is left.
  void waitEndsWhenNoWorkIsLeft() {
    QObject guiThreadObject;
    std::atomic<int> ended{0};
    std::function<void(int)> startWork = [&](int kLeft) {
      QThreadPool::globalInstance()->start([&, kLeft] {
        ++ended;
        if (kLeft > 0) {
          QMetaObject::invokeMethod(&guiThreadObject, [&, kLeft] { startWork(kLeft - 1); },
                                    Qt::QueuedConnection);
        }
      });
    };
    QMetaObject::invokeMethod(&guiThreadObject, [&] { startWork(2); }, Qt::QueuedConnection);
    waitForPoolWork();
    CRemoteDataFetcher::setTransfersAborted(false);
    const int kEndedInWait = ended;
    // What a wait that returned early left behind still refers to this scope.
    for (int round = 0; round < 3 && ended < 3; ++round) {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::sendPostedEvents();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(kEndedInWait, 3);
  }

  // Last: the quit below stays in force for the rest of the program.
  void quitDuringARescanWaitsForIt() {
    QSemaphore started;
    QSemaphore release;
    std::atomic<bool> finished{false};
    auto module = std::make_shared<HeldMonitorModule>(&started, &release, &finished);
    QPointer<HeldMonitorModule> watched(module.get());
    QThread* destroyedOn = nullptr;
    connect(module.get(), &QObject::destroyed, module.get(),
            [&destroyedOn] { destroyedOn = QThread::currentThread(); }, Qt::DirectConnection);
    CSystemEventCallbackFactory factory;
    factory.setMonitorModule(module);
    const std::function<void()> kRescan = factory.getScreenChangeCallBack();

    // The quit comes while the callback waits for the rescan, and ends that wait early.
    QTimer quit;
    quit.setSingleShot(true);
    connect(&quit, &QTimer::timeout, &quit, [&started] {
      started.acquire();
      QCoreApplication::exit(0);
    });
    quit.start(0);
    kRescan();
    const bool kHeldAfterCallback = !finished;
    bool released = false;
    QTimer end;
    end.setSingleShot(true);
    connect(&end, &QTimer::timeout, &end, [&] {
      released = true;
      release.release();
    });
    end.start(0);
    waitForPoolWork();
    const bool kFinishedInWait = finished;
    // Then the module table goes: the last reference is released here, not by the job.
    factory.setMonitorModule(nullptr);
    module.reset();
    const bool kDestroyedAtRelease = watched.isNull();
    end.stop();
    if (!released) release.release();  // a job left waiting would hold up the program's end
    QThreadPool::globalInstance()->waitForDone();

    QVERIFY(kHeldAfterCallback);
    QVERIFY(kFinishedInWait);
    QVERIFY(kDestroyedAtRelease);
    QVERIFY(destroyedOn == QThread::currentThread());
  }
};

QTEST_GUILESS_MAIN(ShutdownTest)
#include "ShutdownTest.moc"
