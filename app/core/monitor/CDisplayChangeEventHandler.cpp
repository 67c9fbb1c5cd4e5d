#include "CDisplayChangeEventHandler.h"

#include "CDisplayChangeEventHandlerPrivate.h"
#include "CQTimerConnector.h"

CDisplayChangeEventHandler::CDisplayChangeEventHandler(std::shared_ptr<CQTimerConnector> timer)
    : d(std::make_unique<CDisplayChangeEventHandlerPrivate>(this, timer)) {
  d->timeoutConnection = QObject::connect(timer.get(), &CQTimerConnector::timeout, timer.get(),
                   [this] { runDelayedCallbacks(); }, Qt::DirectConnection);
  timer->setSingleShot(true);
}

CDisplayChangeEventHandler::~CDisplayChangeEventHandler() {
  // The timer may outlive the handler in another holder's hands: its timeout must not
  // reach a destroyed handler.
  QObject::disconnect(d->timeoutConnection);
}

void CDisplayChangeEventHandler::handleDisplayChange() {
  runEventCallbacks();
  if (d->timer->isActive()) d->timer->stop();
  d->timer->start(kDebounceMilliseconds);
}
