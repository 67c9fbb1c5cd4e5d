/*
 * Pairs the interface with an owned QRunnable adapter that calls back into run(), and records stop
 * requests in the atomic flag.
 */
#include "CQRunnableInterface.h"

#include "CQRunnableInterfacePrivate.h"

CQRunnableInterface::CQRunnableInterface() : mpRunnable(new CQRunnableInterfacePrivate(this)) {}

CQRunnableInterface::~CQRunnableInterface() { delete mpRunnable; }

void CQRunnableInterface::setAutoDelete(bool autoDelete) { mpRunnable->setAutoDelete(autoDelete); }

void CQRunnableInterface::stop() { mStopped.store(true); }

QRunnable* CQRunnableInterface::runnable() { return mpRunnable; }
