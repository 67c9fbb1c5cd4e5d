/*
 * Tests CHidlane's I2C transfers. It covers the length and buffer checks and whether each comes
 * before or after the opening, and the codes given when no slave answers. It covers the cache that
 * skips NW_I2CConfig while slave and mode repeat, and how SetI2CSpeed and the settings' speed
 * index send configurations to slave 255. Each test builds its own harness on hid1 and checks the
 * return code, Opened and Bound, and the calls in the library's call log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HidlaneHarness.h"
#include "LinkpostCodes.h"

namespace {

using linkpost::CHidlane;

// Shared scratch buffer, used as read target and write source; its 80 bytes cover the 65-byte
// cases.
uint8_t gBuffer[80];
// Returns the buffer as const for the write calls.
const uint8_t* Bytes() { return gBuffer; }

struct TransferCase {
  const char* name;
  std::function<int(CHidlane&)> call;
  int expected;
  bool opened;          // whether the device was opened for it
  std::string reached;  // "<entry point> <length>" of the transfer that reached Nodewire; empty: none
};

class TransferLimitTest : public ::testing::TestWithParam<TransferCase> {};

// Slave 0x96 is the scaler's data port: it takes any length, zero included.
TEST_P(TransferLimitTest, LengthAndBufferRules) {
  const TransferCase& c = GetParam();
  HidlaneHarness harness;
  harness.SettingsForHid1();
  // Opened and Bound are expected to match: the over-long cases fail before binding, and all other
  // cases both bind and open.
  EXPECT_EQ(c.call(harness.Hidlane()), c.expected);
  EXPECT_EQ(harness.Hidlane().Opened(), c.opened);
  EXPECT_EQ(harness.Hidlane().Bound(), c.opened);
  std::string reached;
  // Only the last read or write call is kept, so reached names the transfer that finally went out.
  for (const auto& call : harness.Calls()) {
    if (call.name == "NW_I2CWrite" || call.name == "NW_I2CRead") reached = call.name + " " + call.Arg("length");
  }
  EXPECT_EQ(reached, c.reached);
}

// 65 bytes are refused before the opening and 64 pass. Zero length or a null buffer is refused
// after the opening, except a zero-length write or word read, which goes out with length 0 even
// without a buffer. A current read of 65 gives 7 and opens nothing.
const TransferCase kTransferCases[] = {
    {"WriteOf65", [](CHidlane& h) { return h.I2CWrite(0x96, 0, 65, Bytes()); }, 0x4C06, false, ""},
    {"ReadOf65", [](CHidlane& h) { return h.I2CRead(0x96, 0, 65, gBuffer); }, 0x4C06, false, ""},
    {"WordWriteOf65", [](CHidlane& h) { return h.I2CWordWrite(0x96, 0, 65, Bytes()); }, 0x4C06, false, ""},
    {"WordReadOf65", [](CHidlane& h) { return h.I2CWordRead(0x96, 0, 65, gBuffer); }, 0x4C06, false, ""},
    {"CurrentReadOf65", [](CHidlane& h) { return h.I2CCurrentRead(0x96, 65, gBuffer); }, 7, false, ""},
    {"WriteOf64", [](CHidlane& h) { return h.I2CWrite(0x96, 0, 64, Bytes()); }, 0, true, "NW_I2CWrite 64"},
    {"ReadOfZero", [](CHidlane& h) { return h.I2CRead(0x96, 0, 0, gBuffer); }, 0x4C05, true, ""},
    {"ReadWithoutBuffer", [](CHidlane& h) { return h.I2CRead(0x96, 0, 1, nullptr); }, 0x4C05, true, ""},
    {"CurrentReadOfZero", [](CHidlane& h) { return h.I2CCurrentRead(0x96, 0, gBuffer); }, 0x4C05, true, ""},
    {"CurrentReadWithoutBuffer", [](CHidlane& h) { return h.I2CCurrentRead(0x96, 4, nullptr); }, 0x4C05, true, ""},
    {"WriteWithoutBuffer", [](CHidlane& h) { return h.I2CWrite(0x96, 0, 1, nullptr); }, 0x4C05, true, ""},
    {"WordWriteWithoutBuffer", [](CHidlane& h) { return h.I2CWordWrite(0x96, 0, 2, nullptr); }, 0x4C05, true, ""},
    {"WordReadWithoutBuffer", [](CHidlane& h) { return h.I2CWordRead(0x96, 0, 2, nullptr); }, 0x4C05, true, ""},
    {"WriteOfZeroWithoutBuffer", [](CHidlane& h) { return h.I2CWrite(0x96, 0, 0, nullptr); }, 0, true,
     "NW_I2CWrite 0"},
    {"WordReadOfZeroWithoutBuffer", [](CHidlane& h) { return h.I2CWordRead(0x96, 0, 0, nullptr); }, 0, true,
     "NW_I2CRead 0"},
    {"WriteByte", [](CHidlane& h) { return h.I2CWriteByte(0x94, 0x20, 1); }, 0, true, "NW_I2CWrite 1"},
    {"CurrentRead", [](CHidlane& h) { return h.I2CCurrentRead(0x96, 4, gBuffer); }, 0, true, "NW_I2CRead 4"},
    {"WriteNobodyTakes", [](CHidlane& h) { return h.I2CWrite(0x50, 1, 1, Bytes()); }, 0x4C09, true,
     "NW_I2CWrite 1"},
    {"ReadNobodyAnswers", [](CHidlane& h) { return h.I2CRead(0x50, 1, 1, gBuffer); }, 0x4C09, true,
     "NW_I2CRead 1"},
    {"CurrentReadNobodyAnswers", [](CHidlane& h) { return h.I2CCurrentRead(0x50, 1, gBuffer); }, 0x4C0A, true,
     "NW_I2CRead 1"},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, TransferLimitTest, ::testing::ValuesIn(kTransferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Configs prints slave/mode/speed in decimal: 148 is 0x94 and 150 is 0x96. In this trace byte
// writes use mode 1, word transfers use mode 2 and the current read uses mode 0. The repeated
// write and the byte write to 0x94 reuse the first configuration, and the word read follows the
// word write on 0x96 without a new one. The refused word write still configured 0x94 in mode 2.
TEST(ConfigurationCacheTest, ConfiguresOnlyWhenSlaveOrModeChanges) {
  HidlaneHarness harness;
  harness.SettingsForHid1();
  CHidlane& h = harness.Hidlane();
  const uint8_t bank = 1;
  ASSERT_EQ(h.I2CWrite(0x94, 0x20, 1, &bank), 0);
  ASSERT_EQ(h.I2CWrite(0x94, 0x20, 1, &bank), 0);
  ASSERT_EQ(h.I2CWriteByte(0x94, 0x20, 1), 0);
  ASSERT_EQ(h.I2CWordWrite(0x96, 0x10, 4, Bytes()), 0);
  ASSERT_EQ(h.I2CWordRead(0x96, 0x10, 4, gBuffer), 0);
  ASSERT_EQ(h.I2CWordWrite(0x94, 0x20, 0, nullptr), 0x4C09);  // mode 2 at 0x94 is nobody's port
  ASSERT_EQ(h.I2CCurrentRead(0x96, 4, gBuffer), 0);
  EXPECT_EQ(harness.Configs(), (std::vector<std::string>{"148/1/1", "150/2/1", "148/2/1", "150/0/1"}));

  // A new opening starts with an empty cache.
  ASSERT_EQ(h.ReleaseDev(), 0);
  harness.ClearCalls();
  ASSERT_EQ(h.I2CCurrentRead(0x96, 4, gBuffer), 0);
  // After release, the current read at 0x96 configures again, although 150/0/1 was the last
  // configuration before the release.
  EXPECT_EQ(harness.Configs(), (std::vector<std::string>{"150/0/1"}));
}

// When hid1 refuses NW_I2CConfig, the write returns the configuration code, sends nothing and
// caches nothing. The second write therefore configures again, giving 2 configurations and no
// NW_I2CWrite.
TEST(ConfigurationCacheTest, RefusedConfigurationGivesItsCodeAndIsTriedAgain) {
  HidlaneHarness harness;
  harness.SettingsForHid1();
  harness.ChangeDesk([](simdesk::Desk& d) { d.FindHub("hid1")->extra["i2cConfigFails"] = true; });
  EXPECT_EQ(harness.Hidlane().I2CWrite(0x94, 0x20, 1, Bytes()), 0x4C08);
  EXPECT_EQ(harness.Hidlane().I2CWrite(0x94, 0x20, 1, Bytes()), 0x4C08);
  EXPECT_EQ(harness.Configs().size(), 2u);
  const auto names = harness.CallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "NW_I2CWrite"), 0);
}

struct SpeedCase {
  const char* name;
  uint16_t kHz;
  int expected;
  int index;                         // GetI2CSpeed afterwards
  std::vector<std::string> configs;  // configurations the call gave
};

class SpeedTableTest : public ::testing::TestWithParam<SpeedCase> {};

// ClearCalls after InitialDev leaves only the configurations that SetI2CSpeed itself sends.
TEST_P(SpeedTableTest, StoresTheIndexAndAppliesAtMostTwo) {
  const SpeedCase& c = GetParam();
  HidlaneHarness harness;
  harness.SettingsForHid1();
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0);
  harness.ClearCalls();
  EXPECT_EQ(harness.Hidlane().SetI2CSpeed(c.kHz), c.expected);
  EXPECT_EQ(harness.Hidlane().SpeedIndex(), c.index);
  EXPECT_EQ(harness.Configs(), c.configs);
}

// 100 stores index 0, 400 stores 2 and 800 stores 4. Other values from 100 to 800 keep the index 1
// set at opening and send nothing, and values outside that range give 0x4C00. Index 4 is sent as
// speed 2, so the applied speed never goes above 2.
const SpeedCase kSpeedCases[] = {
    {"Below", 99, 0x4C00, 1, {}},           {"Above", 801, 0x4C00, 1, {}},
    {"Slowest", 100, 0, 0, {"255/1/0"}},    {"Fast", 400, 0, 2, {"255/1/2"}},
    {"Fastest", 800, 0, 4, {"255/1/2"}},    {"Between", 200, 0, 1, {}},
    {"JustAboveSlowest", 101, 0, 1, {}},    {"JustBelowFastest", 799, 0, 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, SpeedTableTest, ::testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The range check comes before binding, so an out-of-range speed loads no library and makes no
// call.
TEST(SpeedTableTest, OutOfRangeOpensNothing) {
  HidlaneHarness harness;
  harness.SettingsForHid1();
  EXPECT_EQ(harness.Hidlane().SetI2CSpeed(99), 0x4C00);
  EXPECT_FALSE(harness.Hidlane().Bound());
  EXPECT_TRUE(harness.CallNames().empty());
}

struct SettingsSpeedCase {
  const char* name;
  const char* line;
  int index;
  std::vector<std::string> configs;  // at the opening
};

class SettingsSpeedTest : public ::testing::TestWithParam<SettingsSpeedCase> {};

// Opening sends the settings' speed index to slave 255 in mode 1, except when it is 1. Values such
// as 3 or -1 read as 1 and so configure nothing.
TEST_P(SettingsSpeedTest, OpeningAppliesTheSettingsSpeed) {
  const SettingsSpeedCase& c = GetParam();
  HidlaneHarness harness;
  harness.Settings(std::string("bUseDevInstOpenDev=1\nulDevInst=11\n") + c.line);
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0);
  EXPECT_EQ(harness.Hidlane().SpeedIndex(), c.index);
  EXPECT_EQ(harness.Configs(), c.configs);
}

const SettingsSpeedCase kSettingsSpeedCases[] = {
    {"Default", "", 1, {}},
    {"Two", "ucSpeedIndex=2\n", 2, {"255/1/2"}},
    {"HexZero", "ucSpeedIndex=0x0\n", 0, {"255/1/0"}},
    {"ThreeReadsAsOne", "ucSpeedIndex=3\n", 1, {}},
    {"NegativeReadsAsOne", "ucSpeedIndex=-1\n", 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, SettingsSpeedTest, ::testing::ValuesIn(kSettingsSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
