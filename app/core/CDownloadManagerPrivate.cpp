/*
 * Keeps the table of running downloads and turns the timer's ticks and each task's end into the
 * owner's signals, stopping the timer once the table is empty.
 */
#include "CDownloadManagerPrivate.h"

#include <QDebug>
#include <utility>

#include "CDownloadManager.h"
#include "CDownloadTask.h"
#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"

CDownloadManagerPrivate::CDownloadManagerPrivate(CDownloadManager* pOwner,
                                                 std::shared_ptr<CQTimerConnector> pTimer,
                                                 std::shared_ptr<CThreadPoolManager> pPoolManager)
    : QObject(nullptr),
      mpOwner(pOwner),
      mpTimer(std::move(pTimer)),
      mpPoolManager(std::move(pPoolManager)) {}

CDownloadManagerPrivate::~CDownloadManagerPrivate() = default;

void CDownloadManagerPrivate::updateProgress() {
  for (auto it = mTasks.cbegin(); it != mTasks.cend(); ++it) {
    // A finished task is skipped even while it is still in the table, because it stores its flag
    // before emitting finished.
    if (!it.value()->isFinished()) emit mpOwner->taskProgress(it.key(), it.value()->getProgress());
  }
}

void CDownloadManagerPrivate::handleTaskFinished(bool kSuccess, std::shared_ptr<CQFileConnector> pFile,
                                                 int kIndex) {
  updateProgress();
  const QObject* pSender = sender();
  const auto kFound = mTasks.find(kIndex);
  // The index alone is not enough: after a replacement, the old task's end would otherwise remove
  // the new task.
  if (kFound == mTasks.end() || kFound.value().get() != pSender) {
    qWarning() << "[ CDownloadManagerPrivate::handleTaskFinished ]"
               << "handleTaskFinished : Index:" << kIndex << " not in hash";
    return;
  }
  const std::shared_ptr<CDownloadTask> kTask = kFound.value();
  disconnect(kTask.get(), &CDownloadTask::finished, this, &CDownloadManagerPrivate::handleTaskFinished);
  // Out of the table before the signal: a handler may add a download under the same index
  // (a retry), which must stay.
  mTasks.remove(kIndex);
  // With the timer stopped, the next addDownloadTask starts it again.
  if (mTasks.isEmpty()) mpTimer->stop();
  emit mpOwner->taskFinished(kIndex, kSuccess, pFile);
}
