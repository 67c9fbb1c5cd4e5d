/*
 * Checks IspLog. Lines are appended after existing content, each stamped from the clock's wall
 * time as [date, time] and ended with \r\n, and Printf formats like printf. A disabled log or an
 * unwritable path writes nothing and does not fail the caller.
 */
#include <gtest/gtest.h>

#include "IspLog.h"
#include "clock/FakeClock.h"
#include "testsupport/TempDir.h"

namespace {

// 2026-03-04 05:06:07 UTC; the tests run with TZ=UTC.
const std::chrono::system_clock::time_point kWhen = std::chrono::system_clock::from_time_t(1772600767);

// The line "kept" stays at the front, which shows that the log appends rather than truncating.
TEST(IspLogTest, AppendsStampedLinesEndedWithCrLf) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("IspLog.txt", "kept\r\n");
  platform::FakeClock clock;
  clock.SetWallNow(kWhen);
  linkpost::IspLog log(clock);
  log.SetPath(path);
  log.Printf("Slave: 0x%x, %s", 0x94, "Hid");
  log.Write("two");
  EXPECT_EQ(dir.Read("IspLog.txt"), "kept\r\n[2026-03-04, 05:06:07] Slave: 0x94, Hid\r\n[2026-03-04, 05:06:07] two\r\n");
}

// A path inside a missing folder neither creates the folder nor throws.
TEST(IspLogTest, WritesNothingWhenSwitchedOffOrUnwritable) {
  testsupport::TempDir dir;
  platform::FakeClock clock;
  linkpost::IspLog log(clock);
  log.SetPath(dir.File("IspLog.txt"));
  log.SetEnabled(false);
  log.Write("off");
  EXPECT_EQ(dir.Read("IspLog.txt"), "");
  log.SetEnabled(true);
  log.SetPath(dir.File("missing/IspLog.txt"));
  log.Write("lost");  // must not throw or stop the caller
  EXPECT_EQ(dir.Read("missing/IspLog.txt"), "");
}

}  // namespace
