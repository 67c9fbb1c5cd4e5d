// Compiled into every program that carries the interface, so the media backend is chosen
// before main runs and before any player can be made.
#include <QtGlobal>

#include "CInterfaceResources.h"

namespace {
void chooseMediaBackendAtStart() { CInterfaceResources::chooseMediaBackend(); }
}  // namespace

Q_CONSTRUCTOR_FUNCTION(chooseMediaBackendAtStart)
