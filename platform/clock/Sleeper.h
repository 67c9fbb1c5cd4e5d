#pragma once

// How a thread waits. Polling loops and retry pauses sleep through a Sleeper so that tests
// never sleep for real.

#include <chrono>

namespace platform {

class Sleeper {
 public:
  virtual ~Sleeper();
  virtual void SleepFor(std::chrono::milliseconds kDuration) = 0;
};

}  // namespace platform
