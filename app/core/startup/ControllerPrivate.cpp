/*
 * Does the controller's work: wires the stored modules, runs the one-time start-up, reloads the
 * catalogue and stops transfers at quit. Start-up and reload start blocking jobs on pool threads
 * and keep the GUI thread running its event loop until the jobs finish. A load runs under a mutex,
 * does its network and cache work on the pool thread, and hands results to the GUI-thread modules
 * through a blocking queued call. A guard ends every load by clearing the loading mask and arming
 * the resync timer, whose timeout comes back through Controller as another reload.
 */
#include "ControllerPrivate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>
#include <exception>

#include "CBlockingPoolWork.h"
#include "CConfigDataEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "COAuthController.h"
#include "CSystemEventManager.h"
#include "CSystemEventNetworkMonitor.h"
#include "CSystemStatusEnum.h"
#include "account/CSoftwareUpdateEnum.h"
#include "account/CSoftwareUpdateModule.h"
#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"
#include "catalogue/CApplicationModule.h"
#include "catalogue/CLocalDataManager.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"

namespace {

// Ends a catalogue load on every way out, a throwing one included: the loading mask goes off
// and the next resynchronisation is scheduled, so the next load retries.
class LoadEndGuard {
 public:
  LoadEndGuard(CSystemStatusModule* pStatus, CRemoteDataModule* pRemote)
      : mpStatus(pStatus), mpRemote(pRemote) {}
  // A null module pointer skips its step, so the guard works with either module missing.
  ~LoadEndGuard() {
    if (mpStatus) {
      mpStatus->triggerStatus(CSystemStatusEnum::ShowLoadingMask, CSystemStatusEnum::ApplicationLoad,
                              false);
    }
    if (mpRemote) mpRemote->startResyncTimer();
  }
  LoadEndGuard(const LoadEndGuard&) = delete;
  LoadEndGuard& operator=(const LoadEndGuard&) = delete;

 private:
  CSystemStatusModule* mpStatus;
  CRemoteDataModule* mpRemote;
};

// Upper bound on each processEvents call, after which the wait loop checks the jobs again.
constexpr int kEventSliceMs = 100;

}  // namespace

ControllerPrivate::ControllerPrivate(Controller* pController) : q(pController) {}

ControllerPrivate::~ControllerPrivate() {
  // The connectivity thread reads the controller: it ends before anything else goes.
  delete mpNetworkMonitor;
  mpNetworkMonitor = nullptr;
}

void ControllerPrivate::connectModules() {
  // All three modules share one remote info object.
  if (mpRemoteDataModule) mpRemoteDataModule->setRemoteInfo(mpRemoteInfo);
  if (mpSoftwareUpdateModule) mpSoftwareUpdateModule->setRemoteInfo(mpRemoteInfo);
  if (mpConfigModule) mpConfigModule->setRemoteInfo(mpRemoteInfo);

  if (mpApplicationModule) mpApplicationModule->setMonitorModule(mpMonitorModule);
  if (mpSystemEventManager) {
    mpSystemEventManager->setMonitorModule(mpMonitorModule);
    // Events are registered only after the manager holds the monitor module.
    mpSystemEventManager->registerEvents();
  }
  if (mpSystemStatusModule) mpSystemStatusModule->setMonitorModule(mpMonitorModule);
  if (mpConfigModule) mpConfigModule->setRemoteDataModule(mpRemoteDataModule);

  if (mpApplicationModule) mpApplicationModule->setGoogleAnalyticsManager(mpGoogleAnalyticsManager);
  if (mpConfigModule) mpConfigModule->setGoogleAnalyticsManager(mpGoogleAnalyticsManager);
  if (mpSoftwareUpdateModule) mpSoftwareUpdateModule->setGoogleAnalyticsManager(mpGoogleAnalyticsManager);
  if (mpMonitorModule) mpMonitorModule->setGoogleAnalyticsManager(mpGoogleAnalyticsManager);
}

void ControllerPrivate::initialize() {
  // A second call logs a warning and does nothing, so the jobs and the network monitor start once.
  if (mInitialized) {
    qWarning() << "[ ControllerPrivate::initialize ]" << "Already initialized";
    return;
  }
  mInitialized = true;

  if (mpSystemStatusModule) mpSystemStatusModule->initialize();
  if (mpLocalDataManager && mpRemoteDataModule) {
    // The icon path hash is in place before the first catalogue load begins.
    mpRemoteDataModule->setLocalIconPathHash(mpLocalDataManager->loadLocalIconPathHash());
  }

  // With no config module the mode is Official, which gives sign-in mode 0.
  const int kServerMode =
      mpConfigModule ? mpConfigModule->getValue(CConfigDataEnum::ServerMode).toInt()
                     : int(CConfigDataEnum::Official);
  qDebug() << "[LmA] loadLmAData >> mode =" << kServerMode;
  const int kOauthMode = Controller::oauthServerModeFor(kServerMode);
  qDebug() << "[LmA] ControllerPrivate >> oathMode =" << kOauthMode;
  COAuthController::instance().setServerMode(COAuthController::COAuthServerMode(kOauthMode));

  checkUpdate();

  std::vector<QFuture<void>> jobs;
  // The load and the monitor scan run at the same time on their own pool threads.
  jobs.push_back(startJob("ControllerPrivate::initialize", "loadApplicationList",
                          [this] { loadApplicationList(); }));
  jobs.push_back(startJob("ControllerPrivate::initialize", "mpMonitorModule->initialize()", [this] {
    if (mpMonitorModule) mpMonitorModule->initialize();
  }));
  waitProcessingEvents(jobs);

  delete mpNetworkMonitor;
  // A monitor made by an earlier call is deleted first; on the first call the pointer is null and
  // the delete does nothing.
  mpNetworkMonitor = mNetworkMonitorFactory
                         ? mNetworkMonitorFactory(mpSystemStatusModule)
                         : new CSystemEventNetworkMonitor(mpSystemStatusModule, nullptr);
  Controller* pController = q;
  // A queued invoke by name runs handleNetworkReconnected on the controller's thread, whatever
  // thread calls the callback; a disconnect report (false) does nothing.
  mpNetworkMonitor->setNetworkStateCallback([pController](bool connected) {
    if (connected) {
      QMetaObject::invokeMethod(pController, "handleNetworkReconnected", Qt::QueuedConnection);
    }
  });
}

void ControllerPrivate::restartConnectRemote() {
  checkUpdate();
  // The mutex in loadApplicationList makes this load wait while another one is still running.
  waitProcessingEvents({startJob("ControllerPrivate::restartConnectRemote", "loadApplicationList",
                                 [this] { loadApplicationList(); })});
}

void ControllerPrivate::cleanupBeforeQuit() {
  // Runs at the quit request and again at aboutToQuit.
  if (mCleanedUp) return;
  // The flag is set before any work, so the call at aboutToQuit returns at once.
  mCleanedUp = true;
  // The remote fetches under way end as failures, so that a load's nested wait ends and the
  // event loop returns.
  CRemoteDataFetcher::setTransfersAborted(true);
  // The abort flag is set process-wide, and nothing here clears it again.
  if (mpApplicationModule) mpApplicationModule->stopAllDownloads();
  if (mpSoftwareUpdateModule) mpSoftwareUpdateModule->stopDownload();
}

void ControllerPrivate::loadApplicationList() {
  // Loads from start-up, resync and reconnection can overlap; the lock runs them one after another
  // on their pool threads.
  std::lock_guard<std::mutex> lock(mMutex);
  if (mpSystemStatusModule) {
    mpSystemStatusModule->triggerStatus(CSystemStatusEnum::ShowLoadingMask,
                                        CSystemStatusEnum::ApplicationLoad, true);
  }
  // Built after the mask goes on, so its destructor clears the mask and arms the resync timer on
  // every exit, including an exception.
  LoadEndGuard endGuard(mpSystemStatusModule.get(), mpRemoteDataModule.get());

  std::vector<CApplicationBasicProperties> basics;
  std::vector<CApplicationDetailProperties> details;
  bool connected = false;

  if (mpRemoteDataModule && mpRemoteDataModule->fetchRemoteData()) {
    basics = mpRemoteDataModule->getApplicationBasicPropertiesList();
    details = mpRemoteDataModule->getApplicationDetailPropertiesList();
    if (mpLocalDataManager) {
      mpLocalDataManager->saveIconDataHash(mpRemoteDataModule->getApplicationIconDataHash());
      mpLocalDataManager->replaceIconUrlToLocalPath(basics);
      // A load in which no application arrived keeps the offline copy of the last good one.
      if (!basics.empty()) {
        mpLocalDataManager->saveApplicationBasicPropertiesList(basics);
      } else {
        qWarning() << "[ ControllerPrivate::loadApplicationList ]"
                   << "No application arrived; the cached list is kept";
      }
    }
    connected = true;
    if (mpSystemStatusModule) {
      mpSystemStatusModule->triggerStatus(CSystemStatusEnum::ShowNetworkDisconnect, 0, false);
    }
    qInfo() << "[ ControllerPrivate::loadApplicationList ]" << "Successfully connect to network!";
  } else {
    // Offline, the cached list stands in for the remote one, and the details stay empty.
    if (mpLocalDataManager) basics = mpLocalDataManager->loadLocalApplicationBasicPropertiesList();
    if (mpSystemStatusModule) {
      mpSystemStatusModule->triggerStatus(CSystemStatusEnum::ShowNetworkDisconnect, 0, true);
    }
    qWarning() << "[ ControllerPrivate::loadApplicationList ]" << "Cannot connect to network!";
  }

  // The application and detail modules belong to the GUI thread.
  runOnGuiThread([this, &basics, &details, connected] {
    // basics and details are captured by reference; this holds because runOnGuiThread returns only
    // after the work has run.
    if (mpApplicationModule) mpApplicationModule->setApplicationBasicPropertiesList(basics, connected);
    if (mpApplicationDetailModule) {
      mpApplicationDetailModule->setApplicationDetailPropertiesList(details, connected);
      mpApplicationDetailModule->setApplicationBasicPropertiesList(basics);
    }
    if (mpApplicationModule) mpApplicationModule->initialize();
  });
}

void ControllerPrivate::checkUpdate() {
  if (mpSoftwareUpdateModule) mpSoftwareUpdateModule->checkUpdate();
}

// pWhere and pWhat are kept as raw pointers inside the job, so they must outlive it; the callers
// pass string literals.
QFuture<void> ControllerPrivate::startJob(const char* pWhere, const char* pWhat,
                                          std::function<void()> job) {
  // A load waits on the network and a scan on the monitors: each brings its own pool thread.
  return CBlockingPoolWork::run([pWhere, pWhat, job = std::move(job)] {
    // Exceptions are logged and swallowed, so the future finishes normally and the wait loop ends.
    try {
      job();
    } catch (const std::exception& kError) {
      qWarning() << "[" << pWhere << "]" << (QByteArray(pWhat) + " exception:").constData()
                 << kError.what();
    } catch (...) {
      qWarning() << "[" << pWhere << "]" << (QByteArray(pWhat) + " unknown exception").constData();
    }
  });
}

void ControllerPrivate::waitProcessingEvents(const std::vector<QFuture<void>>& kJobs) {
  const auto kRunning = [&kJobs] {
    for (const QFuture<void>& kJob : kJobs) {
      if (!kJob.isFinished()) return true;
    }
    return false;
  };
  while (kRunning()) {
    // Handles events for up to one slice and then rechecks; a job that never finishes keeps the
    // GUI thread in this loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
  }
  // What the jobs posted to the GUI thread at their end (the scan's list and model names)
  // lands before the caller goes on.
  QCoreApplication::sendPostedEvents();
}

void ControllerPrivate::runOnGuiThread(const std::function<void()>& kWork) {
  // On the GUI thread the work runs inline, because a blocking queued call to its own thread would
  // deadlock.
  if (QThread::currentThread() == q->thread()) {
    kWork();
    return;
  }
  // The GUI thread keeps processing events while a load runs, so the call is taken up there.
  // What the work throws goes back to the job, whose edge logs it.
  std::exception_ptr failure;
  // The pool thread blocks until the GUI thread runs the lambda, which waitProcessingEvents lets
  // happen.
  QMetaObject::invokeMethod(
      q,
      [&kWork, &failure] {
        try {
          kWork();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  // Rethrown on the pool thread, so the job's catch in startJob logs it.
  if (failure) std::rethrow_exception(failure);
}
