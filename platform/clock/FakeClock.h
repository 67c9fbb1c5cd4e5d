#pragma once

// A clock and sleeper for tests; time moves only when told to. Safe to share between
// threads.
//
// kAutoAdvance: a sleep returns at once and moves the time forward by its duration (single
// thread polling loops run through without waiting).
// kManual: a sleep blocks until Advance has moved the time to its deadline (a test steps a
// worker thread through its waits).

#include "clock/Clock.h"
#include "clock/Sleeper.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace platform {

class FakeClock final : public Clock, public Sleeper {
 public:
  enum class Mode { kAutoAdvance, kManual };

  explicit FakeClock(Mode kMode = Mode::kAutoAdvance);

  std::chrono::steady_clock::time_point Now() const override;
  std::chrono::system_clock::time_point WallNow() const override;
  void SleepFor(std::chrono::milliseconds kDuration) override;

  // Moves both times forward and wakes the sleepers whose deadline has come.
  void Advance(std::chrono::milliseconds kDuration);
  void SetWallNow(std::chrono::system_clock::time_point kWall);

  // Every sleep requested so far, in order.
  std::vector<std::chrono::milliseconds> Sleeps() const;
  // Blocks until at least kCount threads wait in SleepFor for a deadline still to come
  // (kManual).
  void WaitForSleepers(size_t kCount) const;

 private:
  const Mode mMode;
  mutable std::mutex mMutex;
  mutable std::condition_variable mChanged;
  std::chrono::steady_clock::time_point mNow;
  std::chrono::system_clock::time_point mWallNow;
  std::vector<std::chrono::milliseconds> mSleeps;
  std::multiset<std::chrono::steady_clock::time_point> mDeadlines;
};

}  // namespace platform
