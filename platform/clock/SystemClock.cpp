/*
 * Provides the real clock and sleeper by forwarding to the standard steady and system clocks and
 * to std::this_thread::sleep_for, through one shared function-local static instance.
 */
#include "clock/SystemClock.h"

#include <thread>

namespace platform {

SystemClock& SystemClock::Instance() {
  static SystemClock sInstance;
  return sInstance;
}

std::chrono::steady_clock::time_point SystemClock::Now() const {
  return std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point SystemClock::WallNow() const {
  return std::chrono::system_clock::now();
}

void SystemClock::SleepFor(std::chrono::milliseconds kDuration) {
  // A zero or negative duration returns at once without calling sleep_for.
  if (kDuration.count() > 0) std::this_thread::sleep_for(kDuration);
}

}  // namespace platform
