#pragma once

#include <memory>

class CHyperThreadTask;
class CQThreadPoolConnector;
class CThreadPoolManagerPrivate;

// Keeps the tasks it was given until each reports its end, runs them on one pool and can ask
// all of them to stop. Construct it on the thread that should handle task ends (the GUI
// thread); addTask and stopAll may be called from any thread.
class CThreadPoolManager {
 public:
  explicit CThreadPoolManager(std::shared_ptr<CQThreadPoolConnector> pPool);
  virtual ~CThreadPoolManager();
  CThreadPoolManager(const CThreadPoolManager&) = delete;
  CThreadPoolManager& operator=(const CThreadPoolManager&) = delete;

  virtual void addTask(std::shared_ptr<CHyperThreadTask> task);
  virtual void stopAll();

  // Tasks held and not yet reported finished.
  int taskCount() const;

 private:
  CThreadPoolManagerPrivate* mpPrivate;
};
