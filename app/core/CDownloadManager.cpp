/*
 * Hands each task to the pool manager, keeps it in the private table by index and starts the 50 ms
 * progress timer when it is idle; the private object handles the timer's ticks and each task's
 * end.
 */
#include "CDownloadManager.h"

#include <QDebug>

#include "CDownloadManagerPrivate.h"
#include "CDownloadTask.h"
#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"

namespace {
constexpr int kProgressIntervalMs = 50;
}

CDownloadManager::CDownloadManager(std::shared_ptr<CQTimerConnector> pTimer,
                                   std::shared_ptr<CThreadPoolManager> pPoolManager, QObject* pParent)
    : QObject(pParent),
      mpPrivate(new CDownloadManagerPrivate(this, std::move(pTimer), std::move(pPoolManager))) {
  connect(mpPrivate->mpTimer.get(), &CQTimerConnector::timeout, mpPrivate,
          &CDownloadManagerPrivate::updateProgress);
}

CDownloadManager::~CDownloadManager() { delete mpPrivate; }

void CDownloadManager::addDownloadTask(std::shared_ptr<CDownloadTask> task) {
  if (!task) return;
  // A second task under an index already in the table replaces the first; the first task's end is
  // later dropped by the sender check.
  mpPrivate->mTasks.insert(task->getDownloadIndex(), task);
  // finished is emitted on a pool thread while the receiver lives on this one, so the connection
  // is queued and the slot runs here.
  connect(task.get(), &CDownloadTask::finished, mpPrivate, &CDownloadManagerPrivate::handleTaskFinished);
  mpPrivate->mpPoolManager->addTask(task);
  if (!mpPrivate->mpTimer->isActive()) {
    qInfo() << "[ CDownloadManager::addDownloadTask ]"
            << "addDownloadTask x: !mpPrivate->mpTimer->isActive()";
    mpPrivate->mpTimer->start(kProgressIntervalMs);
  }
}

void CDownloadManager::stopAll() {
  qInfo() << "[ CDownloadManager::stopAll ]" << "stopAll";
  mpPrivate->mpPoolManager->stopAll();
}
