/*
 * Polls the probe on a QThread started in the constructor: the first result is reported
 * unconditionally, later ones only when they differ from the last. Each report sets or clears the
 * network-disconnect flag through the status module, then calls the callback outside the lock. The
 * destructor clears mRunning and wakes the pause so the thread exits after at most one more probe
 * call, then joins it.
 */
#include "CSystemEventNetworkMonitor.h"

#include <QThread>

#include "CCrashDumpWriter.h"
#include "CSysNetworkConnectivityProbe.h"
#include "CSystemStatusEnum.h"
#include "CSystemStatusModule.h"

CSystemEventNetworkMonitor::CSystemEventNetworkMonitor(
    std::shared_ptr<CSystemStatusModule> statusModule, QObject* parent,
    std::shared_ptr<CNetworkConnectivityProbe> probe, std::chrono::milliseconds pollInterval)
    : QObject(parent),
      mStatusModule(std::move(statusModule)),
      mProbe(probe ? std::move(probe) : std::make_shared<CSysNetworkConnectivityProbe>()),
      mPollInterval(pollInterval) {
  mThread = QThread::create([this] {
    CCrashDumpWriter::prepareThread();
    run();
  });
  mThread->start(QThread::InheritPriority);
}

CSystemEventNetworkMonitor::~CSystemEventNetworkMonitor() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Changed under the mutex so the pause's predicate cannot miss it between its check and its
    // wait.
    mRunning = false;
  }
  mWake.notify_all();
  mThread->quit();
  mThread->wait();
  delete mThread;
  mCallback = nullptr;
  mStatusModule.reset();
}

void CSystemEventNetworkMonitor::setNetworkStateCallback(std::function<void(bool)> callback) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCallback = std::move(callback);
}

void CSystemEventNetworkMonitor::report(bool connected) {
  if (mStatusModule) {
    mStatusModule->triggerStatus(CSystemStatusEnum::ShowNetworkDisconnect, 0, !connected);
  }
}

bool CSystemEventNetworkMonitor::pause() {
  std::unique_lock<std::mutex> lock(mMutex);
  // Ends early once mRunning is false and the wait is notified; spurious wakes are absorbed by the
  // predicate.
  mWake.wait_for(lock, mPollInterval, [this] { return !mRunning.load(); });
  return mRunning;
}

void CSystemEventNetworkMonitor::run() {
  mLastState = mProbe->isConnected();
  report(mLastState);
  while (mRunning) {
    const bool kConnected = mProbe->isConnected();
    if (kConnected != mLastState) {
      mLastState = kConnected;
      report(kConnected);
      std::function<void(bool)> callback;
      {
        std::lock_guard<std::mutex> lock(mMutex);
        // Copied so the callback runs without holding the mutex that setNetworkStateCallback and
        // pause also take.
        callback = mCallback;
      }
      if (callback) callback(kConnected);
    }
    if (!pause()) break;
  }
}
