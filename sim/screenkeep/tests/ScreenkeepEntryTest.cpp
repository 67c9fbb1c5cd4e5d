/*
 * Drives ScreenkeepEntry against a simulated desk written into a private temporary folder, whose
 * path every test publishes through ORBIS_SIM_DESK before any desk file exists. Each test either
 * copies the demo desk or builds a two-monitor desk, optionally edited by a callback, then calls
 * Init and reads what the displayers and their control sets report. The tests cover the values the
 * monitor scan reads, Init's failures and repeated calls, which monitors become displayers, fault
 * switches from the desk, Init without DDC/CI, a monitor removed after Init, and the runtime log.
 */
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "panelfacts/DisplayInfoWin.h"
#include "screenkeep/ScreenkeepEntry.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using simdesk::Desk;
using simdesk::DeskBuilder;
using simdesk::DeskMonitor;

class ScreenkeepEntryTest : public ::testing::Test {
 protected:
  // The path is set even though nothing has been written there yet, so a test that never writes a
  // desk sees Init fail with kNoDesk.
  void SetUp() override { setenv("ORBIS_SIM_DESK", mFolder.File("desk.json").c_str(), 1); }
  void TearDown() override { unsetenv("ORBIS_SIM_DESK"); }

  void UseDemoDesk() {
    // ASSERT inside this void helper only ends the helper; the empty check keeps a missing demo
    // file from silently becoming an empty desk.
    std::ifstream in(ORBIS_SIM_DEMO_DESK);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    mFolder.Write("desk.json", text.str());
  }

  // "a" (the maker's ZD5017 with firmware 42) and "b" (another maker's monitor).
  void UseSmallDesk(const std::function<void(Desk&)>& kAdjust = [](Desk&) {}) {
    DeskBuilder builder;
    // The test of fault switches expects current == 42 << 8 for code 0xC9, so
    // FirmwareLevelValue(42) puts 42 in bits 8 to 15.
    builder.AddMonitor("a", "LMR", "ZD5017", "A1").vcp[0xC9] = {DeskMonitor::FirmwareLevelValue(42), 0xFFFF, false};
    builder.AddMonitor("b", "OTH", "Office 24", "B2");
    builder.Journal("desk.journal");
    // The callback edits the desk before it is written, so fault switches and removed monitors are
    // already in desk.json when Init reads it.
    kAdjust(builder.GetDesk());
    ASSERT_TRUE(builder.Write(mFolder.File("desk.json")));
  }

  testsupport::TempDir mFolder;
};

// The values the monitor scan reads, display by display, as the scan reads them.
TEST_F(ScreenkeepEntryTest, ListsTheDemoDeskWithWhatTheScanReads) {
  UseDemoDesk();
  ScreenkeepEntry entry;
  const ScreenkeepInitResult result = entry.Init(ScreenkeepInit::All);
  // Reads the success flag through the first byte, as callers do; the static_assert on offsetof in
  // ScreenkeepInitResult keeps this valid.
  ASSERT_TRUE(*reinterpret_cast<const bool*>(&result));
  EXPECT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayers.size(), 3u);

  struct Expected {
    std::wstring vendor, model, serial;
    int x, y, width, height;
    float rate;
    int versionByte, letterByte;
  };
  // The x positions are the running sum of widths to the left: 0, then 2560, then 2560 + 3840 =
  // 6400.
  const Expected expected[] = {
      {L"LMR", L"ZD5017", L"5017A00042", 0, 0, 2560, 1440, 59.951f, 42, 0},
      {L"LMR", L"ZE5391", L"5391B00007", 2560, 0, 3840, 2160, 60.0f, 0x12, 0},
      {L"OTH", L"Office 24", L"OF24-1138", 6400, 0, 1920, 1080, 74.973f, 3, 0},
  };
  DisplayInfoWin info;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Displayer* displayer = entry.displayers[i];
    displayer->GetDisplayInfo(info);
    EXPECT_EQ(info.edidParser.GetVenderCode(), expected[i].vendor);
    EXPECT_EQ(info.edidParser.GetModelName(), expected[i].model);
    EXPECT_EQ(info.edidParser.GetSN(), expected[i].serial);
    EXPECT_EQ(info.positionX, expected[i].x);
    EXPECT_EQ(info.positionY, expected[i].y);
    EXPECT_EQ(info.resolutionX, expected[i].width);
    EXPECT_EQ(info.resolutionY, expected[i].height);
    float rate = 0;
    displayer->controlSet.GetVerticalFrequency(rate);
    EXPECT_FLOAT_EQ(rate, expected[i].rate);
    int current = 0, maximum = 0;
    ASSERT_TRUE(displayer->otherSet.GetVCP(0xC9, current, maximum, 10, 5));
    // The firmware level's version sits in bits 8 to 15 and the letter in bits 16 to 23 of the
    // current value; for the first monitor 42 << 8 gives version 42, letter 0.
    EXPECT_EQ((current >> 8) & 0xFF, expected[i].versionByte);
    EXPECT_EQ((current >> 16) & 0xFF, expected[i].letterByte);
  }
}

TEST_F(ScreenkeepEntryTest, InitFailsWithoutADeskOrWhenTheDeskRefuses) {
  ScreenkeepEntry entry;
  ScreenkeepInitResult result = entry.Init(ScreenkeepInit::All);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, ScreenkeepInitResult::kNoDesk);
  // Without a successful Init there is no control handler to obtain.
  EXPECT_FALSE(entry.ObtainControlHandler());

  UseSmallDesk([](Desk& desk) { desk.faults.screenkeepInitFails = true; });
  result = entry.Init(ScreenkeepInit::All);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, ScreenkeepInitResult::kRefused);
  EXPECT_TRUE(entry.displayers.empty());

  UseSmallDesk();
  // None is not an accepted mode, so even a readable desk does not start.
  EXPECT_FALSE(entry.Init(ScreenkeepInit::None).success);
  // The same entry starts once the desk lets it.
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  EXPECT_EQ(entry.displayers.size(), 2u);
  // A second Init on the same entry keeps two displayers rather than four, so it does not add to
  // the earlier list.
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  EXPECT_EQ(entry.displayers.size(), 2u);
}

TEST_F(ScreenkeepEntryTest, OnlyMonitorsOnAVideoPortAreDisplayers) {
  UseSmallDesk([](Desk& desk) {
    // Monitor "a" is moved off the video port onto a hub, which leaves only "b" as a displayer.
    desk.monitors[0].videoPort = false;
    desk.monitors[0].hub = "hub1";
  });
  ScreenkeepEntry entry;
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  ASSERT_EQ(entry.displayers.size(), 1u);
  DisplayInfoWin info;
  entry.displayers[0]->GetDisplayInfo(info);
  EXPECT_EQ(info.edidParser.GetModelName(), L"Office 24");
}

TEST_F(ScreenkeepEntryTest, FaultSwitchesReachTheScan) {
  UseSmallDesk([](Desk& desk) {
    // Each count lets that many reads fail before reads succeed again, as the paired FALSE then
    // TRUE checks below show.
    desk.monitors[0].faults.refreshZeroReads = 1;
    desk.monitors[0].faults.vcpReadFailures = 1;
    desk.monitors[1].faults.noDdcAnswer = true;
  });
  ScreenkeepEntry entry;
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  entry.ObtainControlHandler();
  Displayer* a = entry.displayers[0];
  float rate = 1;
  EXPECT_FALSE(a->controlSet.GetVerticalFrequency(rate));
  EXPECT_EQ(rate, 0.0f);
  EXPECT_TRUE(a->controlSet.GetVerticalFrequency(rate));
  EXPECT_EQ(rate, 60.0f);
  int current = -1, maximum = -1;
  EXPECT_FALSE(a->otherSet.GetVCP(0xC9, current, maximum, 10, 5));
  // A failed GetVCP leaves the caller's current value untouched.
  EXPECT_EQ(current, -1);
  EXPECT_TRUE(a->otherSet.GetVCP(0xC9, current, maximum, 10, 5));
  EXPECT_EQ(current, 42 << 8);
  int major = 0, minor = -1;
  EXPECT_TRUE(a->controlSet.GetFirmwareVersion(major, minor));
  EXPECT_EQ(major, 42);
  EXPECT_EQ(minor, 0);
  EXPECT_FALSE(entry.displayers[1]->otherSet.GetVCP(0x10, current, maximum, 10, 5));
  EXPECT_FALSE(entry.displayers[1]->controlSet.GetFirmwareVersion(major, minor));

  const std::vector<std::string> journal =
      simdesk::DeskFile::ReadJournal(mFolder.File("desk.journal"));
  // rfind at position 0 is a prefix test; three "vcp-get a" lines are expected for monitor a's
  // reads.
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& kLine) { return kLine.rfind("vcp-get a", 0) == 0; }),
            3);
}

TEST_F(ScreenkeepEntryTest, WithoutDdcControlVcpReadsFail) {
  UseSmallDesk();
  ScreenkeepEntry entry;
  ASSERT_TRUE(entry.Init(ScreenkeepInit::DisplayList).success);
  // DisplayList brings up displayers without DDC/CI, so there is no control handler and VCP reads
  // fail, while the refresh rate is still read.
  EXPECT_FALSE(entry.ObtainControlHandler());
  int current = 0, maximum = 0;
  EXPECT_FALSE(entry.displayers[0]->otherSet.GetVCP(0xC9, current, maximum, 10, 5));
  float rate = 0;
  EXPECT_TRUE(entry.displayers[0]->controlSet.GetVerticalFrequency(rate));
}

TEST_F(ScreenkeepEntryTest, ADisplayGoneSinceInitGivesEmptyInformation) {
  UseSmallDesk();
  ScreenkeepEntry entry;
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  DisplayInfoWin info;
  entry.displayers[0]->GetDisplayInfo(info);
  EXPECT_EQ(info.resolutionX, 1920);
  // Rewriting the desk without "a" after Init makes the same displayer report zeros and an empty
  // EDID, so it looks its monitor up again on each call.
  UseSmallDesk([](Desk& desk) { desk.monitors.erase(desk.monitors.begin()); });
  entry.displayers[0]->GetDisplayInfo(info);
  EXPECT_EQ(info.resolutionX, 0);
  EXPECT_TRUE(info.edidParser.GetRaw().empty());
  float rate = 1;
  entry.displayers[0]->controlSet.GetVerticalFrequency(rate);
  EXPECT_EQ(rate, 0.0f);
}

TEST_F(ScreenkeepEntryTest, RuntimeLogGoesToTheStreamOnlyWhenEnabled) {
  UseSmallDesk();
  auto stream = std::make_shared<std::wofstream>(mFolder.File("run.log"));
  ScreenkeepEntry entry;
  entry.SetFileStream(stream);
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  // The stream is set but the log is disabled, so Init writes nothing; Write flushes each line, so
  // reading the file right after Init sees every line.
  EXPECT_EQ(mFolder.Read("run.log"), "");
  entry.EnableRuntimeLog(true);
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  const std::string log = mFolder.Read("run.log");
  EXPECT_NE(log.find("[Screenkeep] Init: 2 displayers"), std::string::npos) << log;
  entry.EnableRuntimeLog(false);
  ASSERT_TRUE(entry.Init(ScreenkeepInit::All).success);
  // With the log disabled again the file must stay byte for byte as it was.
  EXPECT_EQ(mFolder.Read("run.log"), log);
}

}  // namespace
