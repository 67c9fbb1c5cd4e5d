#include "clock/Sleeper.h"

namespace platform {

Sleeper::~Sleeper() = default;

}  // namespace platform
