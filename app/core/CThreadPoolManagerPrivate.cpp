/*
 * Holds the pool and the manager's table from index to task. The finished handler removes the
 * entry for an index and ignores an index that is not present, such as one reported twice.
 */
#include "CThreadPoolManagerPrivate.h"

#include <QDebug>
#include <utility>

#include "CQRunnableInterface.h"
#include "CQThreadPoolConnector.h"

CThreadPoolManagerPrivate::CThreadPoolManagerPrivate(std::shared_ptr<CQThreadPoolConnector> pPool)
    : QObject(nullptr), mpPool(std::move(pPool)) {}

CThreadPoolManagerPrivate::~CThreadPoolManagerPrivate() = default;

void CThreadPoolManagerPrivate::handleTaskFinished(uint kTaskIndex) {
  qInfo() << "[ CThreadPoolManagerPrivate::handleTaskFinished ]" << "handleTaskFinished" << kTaskIndex;
  std::shared_ptr<CQRunnableInterface> released;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto kFound = mTasks.find(kTaskIndex);
    if (kFound == mTasks.end()) return;
    released = std::move(kFound.value());
    mTasks.erase(kFound);
  }
  // The task may be destroyed here, outside the lock.
}
