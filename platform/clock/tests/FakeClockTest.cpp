/*
 * Tests the fake clock in both of its modes and checks that the real clock follows the standard
 * clocks. PollsUntil is a polling loop that reads time from a Clock and sleeps through a Sleeper,
 * so one FakeClock passed as both drives it without real waiting.
 */
#include "clock/FakeClock.h"
#include "clock/SystemClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::FakeClock;

// A polling loop of the kind the services run: waits until a deadline, sleeping between polls.
int PollsUntil(platform::Clock& clock, platform::Sleeper& sleeper, std::chrono::milliseconds kLimit) {
  // The deadline is fixed once. With auto-advance each 100ms sleep moves Now, so a 1000ms limit
  // sees Now at 0, 100 … 900ms before the deadline: 10 polls.
  const auto deadline = clock.Now() + kLimit;
  int polls = 0;
  while (clock.Now() < deadline) {
    ++polls;
    sleeper.SleepFor(100ms);
  }
  return polls;
}

TEST(FakeClockTest, AutoAdvanceRunsPollingLoopsWithoutWaiting) {
  FakeClock clock;
  const auto kStart = clock.Now();
  const auto kWallStart = clock.WallNow();
  EXPECT_EQ(PollsUntil(clock, clock, 1000ms), 10);
  EXPECT_EQ(clock.Now() - kStart, 1000ms);
  EXPECT_EQ(clock.WallNow() - kWallStart, 1000ms);
  EXPECT_EQ(clock.Sleeps(), std::vector<std::chrono::milliseconds>(10, 100ms));
}

TEST(FakeClockTest, ManualSleepEndsOnlyWhenAdvancedToItsDeadline) {
  FakeClock clock(FakeClock::Mode::kManual);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.SleepFor(100ms);
    woke = true;
  });
  // Waiting for the sleeper first makes the 99ms and 1ms steps count against a deadline the thread
  // has already set.
  clock.WaitForSleepers(1);
  clock.Advance(99ms);
  clock.WaitForSleepers(1);  // still waiting: its deadline has not come
  EXPECT_FALSE(woke.load());
  // 99ms plus 1ms reaches the 100ms deadline exactly, so only this step lets the thread return.
  clock.Advance(1ms);
  sleeper.join();
  EXPECT_TRUE(woke.load());
}

TEST(FakeClockTest, WallTimeCanBeSet) {
  FakeClock clock;
  const auto kWall = std::chrono::system_clock::time_point(std::chrono::seconds(1000));
  clock.SetWallNow(kWall);
  // A zero sleep in auto-advance mode moves the time by nothing, so the wall time stays at the
  // value just set.
  clock.SleepFor(0ms);
  EXPECT_EQ(clock.WallNow(), kWall);
}

TEST(SystemClockTest, FollowsTheSystemClocks) {
  auto& clock = platform::SystemClock::Instance();
  const auto kBefore = std::chrono::steady_clock::now();
  EXPECT_GE(clock.Now(), kBefore);
  // Two separate reads of the wall clock can differ, so a wide tolerance is used.
  EXPECT_LT(std::chrono::abs(clock.WallNow() - std::chrono::system_clock::now()), 60s);
}

}  // namespace
