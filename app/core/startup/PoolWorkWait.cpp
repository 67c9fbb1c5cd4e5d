#include "PoolWorkWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QThreadPool>

#include "catalogue/CRemoteDataFetcher.h"

namespace {

// How long the GUI thread may leave a call from the pool unanswered.
constexpr int kSliceMs = 20;
// Far more rounds than any chain of calls in the program takes; only work that keeps posting
// itself reaches it.
constexpr int kMaxRounds = 1000;

// Counts the queued calls that the GUI thread delivers: queued signals, invoked methods and
// zero-delay single shots, the ways work reaches the pool from a posted event.
class QueuedCallCounter : public QObject {
 public:
  QueuedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~QueuedCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject*, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::MetaCall) ++mCount;
    return false;
  }

  quint64 count() const { return mCount; }

 private:
  quint64 mCount = 0;
};

}  // namespace

void waitForPoolWork() {
  CRemoteDataFetcher::setTransfersAborted(true);
  QThreadPool* pool = QThreadPool::globalInstance();
  const QueuedCallCounter kCalls;
  for (int round = 0;; ++round) {
    while (!pool->waitForDone(kSliceMs)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
    }
    // What the work posted at its end (a check's result, a scan's list) reaches its receivers
    // while they still exist; a call among it may start new work (a queued reconnect starts a
    // check), which is waited for in the next round.
    const quint64 kBefore = kCalls.count();
    QCoreApplication::sendPostedEvents();
    if (kCalls.count() == kBefore && pool->waitForDone(0)) return;
    if (round == kMaxRounds) {
      qWarning() << "[ waitForPoolWork ]" << "Posted work keeps coming; it is left unfinished";
      return;
    }
  }
}
