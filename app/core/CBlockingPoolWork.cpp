/*
 * Runs blocking work on Qt's global pool after raising the pool's thread limit by one, and lowers
 * it again when the work returns, before the future finishes: with eight processors the limit is
 * nine while one job runs.
 */
#include "CBlockingPoolWork.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <mutex>

namespace {

std::mutex gLimitMutex;

void growGlobalPool(int delta) {
  // Locked so that two jobs starting or ending together do not lose a step of the limit.
  std::lock_guard<std::mutex> lock(gLimitMutex);
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(pool->maxThreadCount() + delta);
}

// The thread given for the work is taken back as it ends, also when it throws.
class PoolGrowth {
 public:
  PoolGrowth() = default;
  ~PoolGrowth() { growGlobalPool(-1); }
  PoolGrowth(const PoolGrowth&) = delete;
  PoolGrowth& operator=(const PoolGrowth&) = delete;
};

}  // namespace

QFuture<void> CBlockingPoolWork::run(std::function<void()> work) {
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> future = promise->future();
  promise->start();
  growGlobalPool(1);
  QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
    {
      const PoolGrowth kGrowth;
      work();
    }
    promise->finish();
  });
  return future;
}
