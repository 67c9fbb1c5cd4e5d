#pragma once

#include <QHash>
#include <QObject>
#include <memory>
#include <mutex>

class CQRunnableInterface;
class CQThreadPoolConnector;

// The task table of a CThreadPoolManager; lives on the manager's thread.
class CThreadPoolManagerPrivate : public QObject {
  Q_OBJECT
 public:
  explicit CThreadPoolManagerPrivate(std::shared_ptr<CQThreadPoolConnector> pPool);
  ~CThreadPoolManagerPrivate() override;

  std::shared_ptr<CQThreadPoolConnector> mpPool;
  QHash<quint32, std::shared_ptr<CQRunnableInterface>> mTasks;
  std::mutex mMutex;

 public slots:
  void handleTaskFinished(uint kTaskIndex);
};
