// SignalmastWin on the desk: the list of display monitors, VCP reads and writes, the
// capability string with its length retries, and the release of every handle it obtains.

#include <gtest/gtest.h>

#include "SignalmastDesk.h"
#include "SignalmastWin.h"
#include "clock/FakeClock.h"
#include "osdisplay/DisplaySystem.h"

namespace {

using osdisplay::DisplaySystem;
using signalmasttest::SignalmastDesk;

// Fixture holding a simulated desk, the display system and a fake clock; each test builds its own
// SignalmastWin over mSystem and mClock, and mItems receives the listings.
class SignalmastWinTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Only the items of the last listing remain here to delete; the first test expects a repeated
    // GetAllHandles to free the earlier ones itself.
    for (SignalmastItem* pItem : mItems) delete pItem;
  }

  SignalmastDesk mDesk;
  DisplaySystem mSystem;
  platform::FakeClock mClock;
  std::vector<SignalmastItem*> mItems;
};

TEST_F(SignalmastWinTest, ListsOneItemPerDisplayMonitorWithItsFirstPhysicalMonitor) {
  // The live count is read through a static member, so the test checks differences from this
  // baseline rather than absolute numbers.
  const std::size_t kBefore = DisplaySystem::LivePhysicalMonitorCount();
  {
    SignalmastWin mast(mSystem, mClock);
    ASSERT_TRUE(mast.GetAllHandles(mItems));
    ASSERT_EQ(mItems.size(), 2u);
    EXPECT_EQ(mItems[0]->first, L"\\\\.\\DISPLAY1");
    EXPECT_EQ(mItems[1]->first, L"\\\\.\\DISPLAY2");
    // The second physical monitor of display 2 is released at once.
    EXPECT_EQ(DisplaySystem::LivePhysicalMonitorCount(), kBefore + 2);

    // Display 2's item reaches its first physical monitor ("middle", without VCP 10).
    int current = -1;
    int maximum = -1;
    // Selecting an item returns the mast itself, and the reads that follow go to that item's
    // monitor.
    ASSERT_EQ(mast.SetHandle(mItems[1]), &mast);
    // Display 2's first physical monitor lacks VCP 10, so this read fails; display 1's monitor
    // answers 40 of 100.
    EXPECT_FALSE(mast.GetVCP(0x10, current, maximum));
    ASSERT_EQ(mast.SetHandle(mItems[0]), &mast);
    ASSERT_TRUE(mast.GetVCP(0x10, current, maximum));
    EXPECT_EQ(current, 40);
    EXPECT_EQ(maximum, 100);

    // Listing again frees the old items and their handles; the selection goes with them.
    const SignalmastHandle kOld = mItems[0]->second;
    ASSERT_TRUE(mast.GetAllHandles(mItems));
    ASSERT_EQ(mItems.size(), 2u);
    EXPECT_NE(mItems[0]->second, kOld);
    EXPECT_EQ(mast.Selected(), nullptr);
    // Still two above the baseline: the old items' monitors are gone before the new ones are
    // counted.
    EXPECT_EQ(DisplaySystem::LivePhysicalMonitorCount(), kBefore + 2);
  }
  // Leaving the scope destroys the mast, and the count returning to the baseline shows every
  // remaining physical monitor handle was released.
  EXPECT_EQ(DisplaySystem::LivePhysicalMonitorCount(), kBefore);
}

// With nothing selected every call fails and leaves its output arguments untouched.
TEST_F(SignalmastWinTest, WithoutSelectionOrWithANullItemNothingIsReached) {
  SignalmastWin mast(mSystem, mClock);
  int current = 7;
  int maximum = 8;
  std::string text = "kept";
  EXPECT_FALSE(mast.GetVCP(0x10, current, maximum));
  EXPECT_FALSE(mast.SetVCP(0x10, 5));
  EXPECT_FALSE(mast.GetCapabilityString(text));
  // Selecting a null item returns null rather than the mast.
  EXPECT_EQ(mast.SetHandle(nullptr), nullptr);
  EXPECT_EQ(current, 7);
  EXPECT_EQ(maximum, 8);
  EXPECT_EQ(text, "kept");
  // No sleep was recorded, so no capability retry was attempted.
  EXPECT_TRUE(mClock.Sleeps().empty());
  // Probe succeeds even with nothing selected.
  EXPECT_TRUE(mast.Probe());
}

TEST_F(SignalmastWinTest, WritesAndReadsBackVcpValues) {
  SignalmastWin mast(mSystem, mClock);
  ASSERT_TRUE(mast.GetAllHandles(mItems));
  mast.SetHandle(mItems[0]);
  EXPECT_TRUE(mast.SetVCP(0x10, 65));
  int current = 0;
  int maximum = 0;
  ASSERT_TRUE(mast.GetVCP(0x10, current, maximum));
  EXPECT_EQ(current, 65);
  EXPECT_FALSE(mast.SetVCP(0x12, 1));  // the monitor lacks the code
  // The fault is injected after selection; the next read fails and current keeps its -1.
  mDesk.Change([](simdesk::Desk& desk) { desk.monitors[0].faults.vcpReadFailures = 1; });
  current = -1;
  EXPECT_FALSE(mast.GetVCP(0x10, current, maximum));
  EXPECT_EQ(current, -1);
}

// One fault setup for the capability test and the result it expects; name becomes the test's name.
struct CapabilityCase {
  const char* name;
  int lengthFailures;  // the desk's count: negative for every request
  bool stringFails;
  bool result;
};

class SignalmastCapabilityTest : public SignalmastWinTest, public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P(SignalmastCapabilityTest, RetriesTheLengthThreeTimesAtMost) {
  const CapabilityCase& kCase = GetParam();
  mDesk.Change([&](simdesk::Desk& desk) {
    desk.monitors[0].faults.capLengthFailures = kCase.lengthFailures;
    desk.monitors[0].faults.capStringFails = kCase.stringFails;
  });
  SignalmastWin mast(mSystem, mClock);
  ASSERT_TRUE(mast.GetAllHandles(mItems));
  mast.SetHandle(mItems[0]);
  std::string text = "kept";
  EXPECT_EQ(mast.GetCapabilityString(text), kCase.result);
  EXPECT_EQ(text, kCase.result ? std::string(signalmasttest::kLeftCapabilities) : "kept");
  // A negative count fails every request and the mast gives up after three tries, so three sleeps;
  // otherwise one 100 ms sleep per failed attempt, e.g. LengthOnThirdTry fails twice, sleeps twice
  // and succeeds on the third try.
  const int kFailed = kCase.lengthFailures < 0 ? 3 : kCase.lengthFailures;
  EXPECT_EQ(mClock.Sleeps(), std::vector<std::chrono::milliseconds>(kFailed, std::chrono::milliseconds(100)));
}

// LengthThreeTimesLate fails just as a length that never answers does, because three failures use
// up every try.
INSTANTIATE_TEST_SUITE_P(Faults, SignalmastCapabilityTest,
                         ::testing::Values(CapabilityCase{"Answers", 0, false, true},
                                           CapabilityCase{"LengthOnThirdTry", 2, false, true},
                                           CapabilityCase{"LengthNeverAnswers", -1, false, false},
                                           CapabilityCase{"LengthThreeTimesLate", 3, false, false},
                                           CapabilityCase{"StringRefused", 0, true, false}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
