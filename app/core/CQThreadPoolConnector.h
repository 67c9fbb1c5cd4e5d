#pragma once

#include <memory>

class QThreadPool;
class CQRunnableInterface;

// A private thread pool (not Qt's global one). Destroying the connector waits for every
// queued and running task.
class CQThreadPoolConnector {
 public:
  CQThreadPoolConnector();
  ~CQThreadPoolConnector();
  CQThreadPoolConnector(const CQThreadPoolConnector&) = delete;
  CQThreadPoolConnector& operator=(const CQThreadPoolConnector&) = delete;

  // Queues the task. The pool holds a reference to it until its run has returned, so a task
  // is never destroyed while it runs, whoever else lets go of it.
  virtual void start(std::shared_ptr<CQRunnableInterface> task, int priority);
  virtual void setMaxThreadCount(int count);
  int maxThreadCount() const;

 private:
  QThreadPool* mpPool;
};
