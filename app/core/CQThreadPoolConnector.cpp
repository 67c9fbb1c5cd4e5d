/*
 * Runs tasks on a private thread pool. Each task is wrapped in a self-deleting runnable that holds
 * a shared reference, so the task outlives its run even if every other owner lets go. The wrapper
 * prepares the thread for crash dumps before calling the task's own adapter.
 */
#include "CQThreadPoolConnector.h"

#include <QRunnable>
#include <QThreadPool>
#include <utility>

#include "CCrashDumpWriter.h"
#include "CQRunnableInterface.h"

namespace {

// Runs a task's own adapter and keeps the task alive until that run has returned.
class KeepAliveRunnable : public QRunnable {
 public:
  explicit KeepAliveRunnable(std::shared_ptr<CQRunnableInterface> task) : mTask(std::move(task)) {
    // The pool deletes this wrapper after run. The task's adapter is called directly and never
    // handed to the pool, so its auto-delete setting has no effect here.
    setAutoDelete(true);
  }
  void run() override {
    CCrashDumpWriter::prepareThread();
    mTask->runnable()->run();
    // Releases the reference as soon as the run returns, which may destroy the task here on the
    // pool thread.
    mTask.reset();
  }

 private:
  std::shared_ptr<CQRunnableInterface> mTask;
};

}  // namespace

CQThreadPoolConnector::CQThreadPoolConnector() : mpPool(new QThreadPool()) {}

// Deleting the QThreadPool waits for every runnable it is running to finish.
CQThreadPoolConnector::~CQThreadPoolConnector() { delete mpPool; }

void CQThreadPoolConnector::start(std::shared_ptr<CQRunnableInterface> task, int priority) {
  // A null task is ignored.
  if (!task) return;
  mpPool->start(new KeepAliveRunnable(std::move(task)), priority);
}

void CQThreadPoolConnector::setMaxThreadCount(int count) { mpPool->setMaxThreadCount(count); }

int CQThreadPoolConnector::maxThreadCount() const { return mpPool->maxThreadCount(); }
