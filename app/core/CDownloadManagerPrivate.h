#pragma once

#include <QHash>
#include <QObject>
#include <memory>

#include "CQFileConnector.h"

class CDownloadManager;
class CDownloadTask;
class CQTimerConnector;
class CThreadPoolManager;

// The download table and progress poll of a CDownloadManager; lives on its thread.
class CDownloadManagerPrivate : public QObject {
  Q_OBJECT
 public:
  CDownloadManagerPrivate(CDownloadManager* pOwner, std::shared_ptr<CQTimerConnector> pTimer,
                          std::shared_ptr<CThreadPoolManager> pPoolManager);
  ~CDownloadManagerPrivate() override;

  QHash<int, std::shared_ptr<CDownloadTask>> mTasks;
  CDownloadManager* mpOwner;
  std::shared_ptr<CQTimerConnector> mpTimer;
  std::shared_ptr<CThreadPoolManager> mpPoolManager;

 public slots:
  // Reports the end of the task that sent it; a task no longer in the table (replaced by a
  // later download under the same index) is logged and dropped.
  void handleTaskFinished(bool kSuccess, std::shared_ptr<CQFileConnector> pFile, int kIndex);
  void updateProgress();
};
