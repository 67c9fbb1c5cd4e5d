#pragma once

// The real clock and sleeper.

#include "clock/Clock.h"
#include "clock/Sleeper.h"

namespace platform {

class SystemClock final : public Clock, public Sleeper {
 public:
  // One shared instance; it has no state, so any thread may use it.
  static SystemClock& Instance();

  std::chrono::steady_clock::time_point Now() const override;
  std::chrono::system_clock::time_point WallNow() const override;
  void SleepFor(std::chrono::milliseconds kDuration) override;
};

}  // namespace platform
