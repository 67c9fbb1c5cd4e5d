/*
 * A test clock whose time moves only when told: by Advance, or in auto-advance mode by SleepFor
 * itself. All state is guarded by mMutex, and mChanged is notified whenever time or the set of
 * waiting deadlines changes. In the other mode SleepFor records its deadline and blocks until
 * Advance reaches it, and WaitForSleepers lets a test wait until enough threads are blocked before
 * it advances. Sleeps returns every requested duration in call order, zero and negative ones
 * included.
 */
#include "clock/FakeClock.h"

#include <iterator>

namespace platform {

FakeClock::FakeClock(Mode kMode)
    : mMode(kMode),
      // Fixed starting points, so test output does not depend on the real time.
      mNow(std::chrono::hours(1)),
      mWallNow(std::chrono::system_clock::time_point(std::chrono::seconds(1767225600))) {}

std::chrono::steady_clock::time_point FakeClock::Now() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mNow;
}

std::chrono::system_clock::time_point FakeClock::WallNow() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mWallNow;
}

// A zero or negative duration is recorded but returns at once without moving time.
void FakeClock::SleepFor(std::chrono::milliseconds kDuration) {
  std::unique_lock<std::mutex> lock(mMutex);
  mSleeps.push_back(kDuration);
  if (kDuration.count() <= 0) return;
  if (mMode == Mode::kAutoAdvance) {
    mNow += kDuration;
    mWallNow += kDuration;
    mChanged.notify_all();
    return;
  }
  // Erasing by the returned position removes only this sleeper's deadline, even when another
  // sleeper waits for the same instant.
  const auto deadline = mNow + kDuration;
  const auto entry = mDeadlines.insert(deadline);
  mChanged.notify_all();
  mChanged.wait(lock, [&] { return mNow >= deadline; });
  mDeadlines.erase(entry);
}

void FakeClock::Advance(std::chrono::milliseconds kDuration) {
  std::lock_guard<std::mutex> lock(mMutex);
  mNow += kDuration;
  mWallNow += kDuration;
  mChanged.notify_all();
}

// No notification is sent, since no wait depends on wall time.
void FakeClock::SetWallNow(std::chrono::system_clock::time_point kWall) {
  std::lock_guard<std::mutex> lock(mMutex);
  mWallNow = kWall;
}

std::vector<std::chrono::milliseconds> FakeClock::Sleeps() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSleeps;
}

void FakeClock::WaitForSleepers(size_t kCount) const {
  std::unique_lock<std::mutex> lock(mMutex);
  // A sleeper whose deadline has passed counts no more, even before its thread has woken.
  mChanged.wait(lock, [&] {
    // Only deadlines strictly after mNow count: with sleepers due at 1h+100ms and 1h+200ms, after
    // Advance(150ms) just one still counts.
    return static_cast<size_t>(std::distance(mDeadlines.upper_bound(mNow), mDeadlines.end())) >=
           kCount;
  });
}

}  // namespace platform
