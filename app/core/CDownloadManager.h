#pragma once

#include <QObject>
#include <memory>

#include "CQFileConnector.h"

class CDownloadManagerPrivate;
class CDownloadTask;
class CQTimerConnector;
class CThreadPoolManager;

// Runs downloads on a pool, polls their progress every 50 ms and reports each end. Lives on
// the GUI thread; both signals are emitted there. Concurrent downloads carry distinct indices.
class CDownloadManager : public QObject {
  Q_OBJECT
 public:
  CDownloadManager(std::shared_ptr<CQTimerConnector> pTimer,
                   std::shared_ptr<CThreadPoolManager> pPoolManager, QObject* pParent = nullptr);
  ~CDownloadManager() override;

  virtual void addDownloadTask(std::shared_ptr<CDownloadTask> task);
  // Asks every running download to stop; each then ends as a failure through taskFinished.
  virtual void stopAll();

 signals:
  void taskProgress(int kIndex, double kProgress);
  void taskFinished(int kIndex, bool kSuccess, std::shared_ptr<CQFileConnector> pFile);

 private:
  CDownloadManagerPrivate* mpPrivate;
};
