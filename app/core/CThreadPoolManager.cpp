/*
 * Stores each task under its index in the private table, then starts it on the pool. The table's
 * reference lasts until the finished handler removes it. The mutex guards only the table.
 */
#include "CThreadPoolManager.h"

#include <QDebug>
#include <vector>

#include "CHyperThreadTask.h"
#include "CQThreadPoolConnector.h"
#include "CThreadPoolManagerPrivate.h"

CThreadPoolManager::CThreadPoolManager(std::shared_ptr<CQThreadPoolConnector> pPool)
    : mpPrivate(new CThreadPoolManagerPrivate(std::move(pPool))) {}

CThreadPoolManager::~CThreadPoolManager() { delete mpPrivate; }

void CThreadPoolManager::addTask(std::shared_ptr<CHyperThreadTask> task) {
  qInfo() << "[ CThreadPoolManager::addTask ]" << "addTask";
  if (!task) return;
  // The connection is made before the pool starts the task, so an early end is not missed. When
  // the signal is emitted on a pool thread, Qt queues the call to the private object's thread.
  QObject::connect(task.get(), &CHyperThreadTask::taskFinished, mpPrivate,
                   &CThreadPoolManagerPrivate::handleTaskFinished);
  const quint32 kIndex = task->getTaskIndex();
  std::shared_ptr<CQRunnableInterface> replaced;
  {
    std::lock_guard<std::mutex> lock(mpPrivate->mMutex);
    auto& slot = mpPrivate->mTasks[kIndex];
    replaced = std::move(slot);
    slot = task;
  }
  // A task already held under this index is replaced and released here, outside the lock; the pool
  // still holds it while it runs.
  replaced.reset();
  mpPrivate->mpPool->start(std::move(task), 0);
}

void CThreadPoolManager::stopAll() {
  std::vector<std::shared_ptr<CQRunnableInterface>> tasks;
  {
    std::lock_guard<std::mutex> lock(mpPrivate->mMutex);
    tasks.reserve(static_cast<std::size_t>(mpPrivate->mTasks.size()));
    for (auto it = mpPrivate->mTasks.cbegin(); it != mpPrivate->mTasks.cend(); ++it) {
      tasks.push_back(it.value());
    }
  }
  // Stop runs on copies taken under the lock, so each task stays alive even if its finished
  // handler removes it meanwhile.
  for (const auto& kTask : tasks) kTask->stop();
}

int CThreadPoolManager::taskCount() const {
  std::lock_guard<std::mutex> lock(mpPrivate->mMutex);
  return static_cast<int>(mpPrivate->mTasks.size());
}
