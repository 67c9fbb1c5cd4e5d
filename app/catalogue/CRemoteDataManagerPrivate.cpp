/*
 * Implements waiting for a load's tasks, plus the two slots that run on the private object's
 * thread: storing one task's results and starting the resync timer.
 */
#include "catalogue/CRemoteDataManagerPrivate.h"

#include <QCoreApplication>
#include <QDebug>
#include <chrono>

#include "CQTimerConnector.h"

CRemoteDataManagerPrivate::CRemoteDataManagerPrivate(CRemoteDataManager* kOwner)
    : QObject(nullptr), mpOwner(kOwner) {}

void CRemoteDataManagerPrivate::waitForTasks(int kCount) {
  // Each round first processes this thread's pending events for up to 100 ms, then waits at most
  // 20 ms for a notify before checking the count again.
  while (mFinishedCount.load(std::memory_order_acquire) < kCount) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    std::unique_lock<std::mutex> lock(mWaitMutex);
    mWaitCondition.wait_for(lock, std::chrono::milliseconds(20), [this, kCount] {
      return mFinishedCount.load(std::memory_order_acquire) >= kCount;
    });
  }
}

void CRemoteDataManagerPrivate::handleTaskFinished(
    int kIndex, CApplicationBasicProperties kApplicationBasicProperties,
    CApplicationDetailProperties kApplicationDetailProperties) {
  // A report whose index lies outside the current load's vectors is ignored and not counted.
  if (kIndex < 0 || static_cast<size_t>(kIndex) >= mBasicRecords.size() ||
      static_cast<size_t>(kIndex) >= mDetailRecords.size()) {
    qWarning() << "[" << "CRemoteDataManagerPrivate::handleTaskFinished" << "]"
               << "Index out of range:" << kIndex;
    return;
  }
  mBasicRecords[static_cast<size_t>(kIndex)] = std::move(kApplicationBasicProperties);
  mDetailRecords[static_cast<size_t>(kIndex)] = std::move(kApplicationDetailProperties);
  {
    std::lock_guard<std::mutex> lock(mWaitMutex);
    // Incremented under the wait mutex, so the waiter cannot check its predicate between the
    // increment and the notify and then sleep past the notify. The release pairs with the waiter's
    // acquire, so the slot writes above are visible to it.
    mFinishedCount.fetch_add(1, std::memory_order_release);
  }
  mWaitCondition.notify_all();
  qInfo() << "[" << "CRemoteDataManagerPrivate::handleTaskFinished" << "]" << "Success : " << kIndex;
}

void CRemoteDataManagerPrivate::handleStartResyncTimer() {
  mpResyncTimer->start(mResyncSeconds.load() * 1000);
  qInfo() << "[" << "CRemoteDataManagerPrivate::handleStartResyncTimer" << "]" << "Success!";
}
