/*
 * Gives access to a QTimer held by the private object, which forwards the timer's time-outs as
 * this object's timeout signal; each call goes straight to that timer.
 */
#include "CQTimerConnector.h"

#include "CQTimerConnectorPrivate.h"

CQTimerConnector::CQTimerConnector() : QObject(nullptr), mpPrivate(new CQTimerConnectorPrivate(this)) {}

CQTimerConnector::~CQTimerConnector() { delete mpPrivate; }

void CQTimerConnector::stop() { mpPrivate->mTimer.stop(); }
void CQTimerConnector::setSingleShot(bool singleShot) { mpPrivate->mTimer.setSingleShot(singleShot); }
void CQTimerConnector::start(int milliseconds) { mpPrivate->mTimer.start(milliseconds); }
bool CQTimerConnector::isActive() { return mpPrivate->mTimer.isActive(); }
