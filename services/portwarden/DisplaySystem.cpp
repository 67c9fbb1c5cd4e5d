/*
 * Defines the interface's virtual destructor out of line as defaulted.
 */
#include "portwarden/DisplaySystem.h"

namespace portwarden {

DisplaySystem::~DisplaySystem() = default;

}  // namespace portwarden
