#include "PoolWorkWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>

#include "catalogue/CRemoteDataFetcher.h"

namespace {
// How long the GUI thread may leave a call from the pool unanswered.
constexpr int kSliceMs = 20;
}  // namespace

void waitForPoolWork() {
  CRemoteDataFetcher::setTransfersAborted(true);
  QThreadPool* pool = QThreadPool::globalInstance();
  while (!pool->waitForDone(kSliceMs)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
  }
  // What the work posted at its end (a check's result, a scan's list) reaches its receivers
  // while they still exist.
  QCoreApplication::sendPostedEvents();
}
