#pragma once

// Where time comes from. Code that measures intervals or stamps log lines takes a Clock so
// that tests can set the time instead of waiting for it.

#include <chrono>

namespace platform {

class Clock {
 public:
  virtual ~Clock();
  // Monotonic time, for intervals and deadlines.
  virtual std::chrono::steady_clock::time_point Now() const = 0;
  // Calendar time, for time stamps.
  virtual std::chrono::system_clock::time_point WallNow() const = 0;
};

}  // namespace platform
