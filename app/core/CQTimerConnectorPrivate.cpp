/*
 * Relays the inner QTimer's timeout to the owner's timeout signal through a connection made at
 * construction.
 */
#include "CQTimerConnectorPrivate.h"

#include "CQTimerConnector.h"

CQTimerConnectorPrivate::CQTimerConnectorPrivate(CQTimerConnector* pOwner) : mpOwner(pOwner) {
  connect(&mTimer, &QTimer::timeout, this, &CQTimerConnectorPrivate::handleTimeout);
}

void CQTimerConnectorPrivate::handleTimeout() { emit mpOwner->timeout(); }
