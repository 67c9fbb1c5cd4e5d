/*
 * Forwards the pool's call to run() to the owning interface.
 */
#include "CQRunnableInterfacePrivate.h"

#include "CQRunnableInterface.h"

void CQRunnableInterfacePrivate::run() { mpOwner->run(); }
