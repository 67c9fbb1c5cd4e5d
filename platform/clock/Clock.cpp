#include "clock/Clock.h"

namespace platform {

Clock::~Clock() = default;

}  // namespace platform
