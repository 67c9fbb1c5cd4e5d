/*
 * Tests HidlaneSettings::Read on Setting.ini. It covers the defaults for a missing file, one key
 * at a time from section Linkpost in decimal or hexadecimal, the clamp of the speed index and the
 * cut of the device path. It also tests CHidlane's refusal of a settings path that is too long.
 * Each read case puts an Other section first, so a key there must not leak into Linkpost.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HidlaneHarness.h"
#include "HidlaneSettings.h"
#include "testsupport/TempDir.h"

namespace {

using linkpost::HidlaneSettings;

// A file that cannot be opened gives the defaults, not an error: auto-detect, ignore level and
// port, and print log are on, and stop ISP is off. The speed index is 1, the five ids sum to zero,
// and polling runs every 1000 ms up to 30 times.
TEST(HidlaneSettingsTest, MissingFileGivesTheDefaults) {
  const HidlaneSettings s = HidlaneSettings::Read("/nonexistent/Setting.ini");
  EXPECT_TRUE(s.autoDetectDev);
  EXPECT_TRUE(s.ignoreLevelPort);
  EXPECT_EQ(s.speedIndex, 1);
  EXPECT_EQ(s.pid + s.vid + s.level + s.port + s.devInst, 0u);
  EXPECT_FALSE(s.stopIsp);
  EXPECT_TRUE(s.printLog);
  EXPECT_FALSE(s.useDevInstOpenDev);
  EXPECT_TRUE(s.devPath.empty());
  EXPECT_EQ(s.pollingDelayMs, 1000u);
  EXPECT_EQ(s.pollingCount, 30u);
}

struct ReadCase {
  const char* name;
  std::string line;
  // Picks the field under test and widens it to long long so that flags, numbers and string sizes
  // compare alike.
  std::function<long long(const HidlaneSettings&)> field;
  long long expected;
};

class SettingsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReadTest, ReadsDecimalAndHexadecimal) {
  testsupport::TempDir dir;
  // ulPid=7 sits in section Other before Linkpost; the OtherSectionIgnored case adds no Linkpost
  // line and must still read pid as 0.
  const std::string path = dir.Write("Setting.ini", "[Other]\nulPid=7\n[Linkpost]\n" + GetParam().line + "\n");
  EXPECT_EQ(GetParam().field(HidlaneSettings::Read(path)), GetParam().expected);
}

// A speed index of 3 reads as 1, 0x10 reads as 16, and a device path of 1100 characters is cut to
// 1023.
const ReadCase kReadCases[] = {
    {"PidHex", "ulPid=0x2817", [](const HidlaneSettings& s) { return s.pid; }, 0x2817},
    {"VidDecimal", "ulVid=6465", [](const HidlaneSettings& s) { return s.vid; }, 6465},
    {"AutoDetectOff", "bAutoDectectDev=0", [](const HidlaneSettings& s) { return s.autoDetectDev; }, 0},
    {"PrintLogOff", "bPrintLog=0", [](const HidlaneSettings& s) { return s.printLog; }, 0},
    {"SpeedTwo", "ucSpeedIndex=2", [](const HidlaneSettings& s) { return s.speedIndex; }, 2},
    {"SpeedThreeIsOne", "ucSpeedIndex=3", [](const HidlaneSettings& s) { return s.speedIndex; }, 1},
    {"PollingCount", "ulUpdateScalerPollingCount=0x10", [](const HidlaneSettings& s) { return s.pollingCount; }, 16},
    {"DevPathCut", "wcszDevPath=" + std::string(1100, 'p'),
     [](const HidlaneSettings& s) { return static_cast<long long>(s.devPath.size()); }, 1023},
    {"OtherSectionIgnored", "", [](const HidlaneSettings& s) { return s.pid; }, 0},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, SettingsReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A path the 259-character buffer cannot hold is refused: the previous one stays.
TEST(HidlaneSettingsTest, OverLongSettingsPathIsRefused) {
  HidlaneHarness harness;
  const std::string before = harness.Hidlane().SettingsPath();
  // The longest accepted path is 259 characters, a slash and 258 others; one more character is
  // refused and the old path stays.
  const std::string longest = "/" + std::string(258, 's');
  harness.Hidlane().SetSettingsPath("/" + std::string(259, 's'));
  EXPECT_EQ(harness.Hidlane().SettingsPath(), before);
  harness.Hidlane().SetSettingsPath(longest);
  EXPECT_EQ(harness.Hidlane().SettingsPath(), longest);
}

}  // namespace
