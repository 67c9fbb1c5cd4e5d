/*
 * Tests the scaler firmware write UpdateScalerFwOfKqSwSign against hid1's flash image s1.bin. It
 * covers how the data is cut into 128-byte blocks, the order of erase, block writes, verify and
 * status, and the busy polling with its sleeps. It also covers each step's failure code and log
 * line, and the refusals that happen before the erase. The fixture opens hid1 by instance with a
 * poll count of 3 and a 250 ms delay, and fills s1.bin with 1000 'o' bytes. SetHid1 sets desk
 * fields that make hid1 busy or make a step fail. Results come from the call log, the fake clock's
 * sleeps, the image file and IspLog.txt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "HidlaneHarness.h"
#include "LinkpostCodes.h"

namespace {

using std::chrono::milliseconds;

// Fills a patterned image so that misplaced or repeated blocks show: byte i is i*7+3 modulo 256,
// giving 3, 10 and 17 for i from 0 to 2.
std::vector<uint8_t> Image(size_t length) {
  std::vector<uint8_t> data(length);
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  return data;
}

class BlockWriteTest : public ::testing::Test {
 protected:
  // s1.bin starts as 1000 'o' bytes so a test can tell whether the write replaced it or left it
  // untouched.
  BlockWriteTest() {
    mHarness.Settings(
        "bUseDevInstOpenDev=1\nulDevInst=11\nulUpdateScalerPollingCount=3\nulUpdateScalerPollingDelayTime=250\n");
    mHarness.Folder().Write("s1.bin", std::string(1000, 'o'));
  }

  // Passes 7 and 9 as the two leading arguments; the verify test finds them again as a1 and a2 of
  // NW_CVN_HidI2CBlockVerify.
  int Write(const std::vector<uint8_t>& kData, linkpost::KqSwSignInfo info = {}) {
    return mHarness.Hidlane().UpdateScalerFwOfKqSwSign(7, 9, static_cast<uint32_t>(kData.size()), kData.data(), info);
  }

  // Collects each block write as offset:length in call order and skips every other call.
  std::vector<std::string> Blocks() const {
    std::vector<std::string> blocks;
    for (const auto& call : mHarness.Calls()) {
      if (call.name == "NW_HidI2CBlockWriteFlash") blocks.push_back(call.Arg("offset") + ":" + call.Arg("length"));
    }
    return blocks;
  }

  // Changes one key in hid1's extra fields in desk.json; the keys used here set how many status
  // polls stay busy and which step fails.
  void SetHid1(const char* pKey, nlohmann::json value) {
    mHarness.ChangeDesk([&](simdesk::Desk& d) { d.FindHub("hid1")->extra[pKey] = value; });
  }

  HidlaneHarness mHarness;
};

struct BlockCase {
  size_t length;
  std::vector<std::string> blocks;  // "offset:length"
};

class BlockSplitTest : public BlockWriteTest, public ::testing::WithParamInterface<BlockCase> {};

// Blocks are 128 bytes and the last one takes the rest: 300 bytes give 0:128, 128:128 and 256:44,
// and 0 bytes give no block write. The image must equal the data exactly, so even a 1-byte write
// replaces all 1000 bytes of s1.bin instead of patching its start.
TEST_P(BlockSplitTest, WritesBlocksOf128AndTheRest) {
  const std::vector<uint8_t> data = Image(GetParam().length);
  ASSERT_EQ(Write(data), 0);
  EXPECT_EQ(Blocks(), GetParam().blocks);
  const std::string image = mHarness.Folder().Read("s1.bin");
  EXPECT_EQ(image, std::string(data.begin(), data.end()));
}

// Lengths at and around the block size: 128 and 384 give only full blocks, and 129 leaves a
// one-byte tail.
INSTANTIATE_TEST_SUITE_P(Linkpost, BlockSplitTest,
                         ::testing::Values(BlockCase{0, {}}, BlockCase{1, {"0:1"}}, BlockCase{128, {"0:128"}},
                                           BlockCase{129, {"0:128", "128:1"}},
                                           BlockCase{300, {"0:128", "128:128", "256:44"}},
                                           BlockCase{384, {"0:128", "128:128", "256:128"}}));

// Setting 400 kHz first stores speed index 2, which the verify then reports. ClearCalls drops the
// opening and configuration calls, leaving only the write's five calls: one erase, two block
// writes for 130 bytes, the verify and the status.
TEST_F(BlockWriteTest, EraseBlocksVerifyAndStatusInOrderWithTheVerifyValuesHandedOn) {
  ASSERT_EQ(mHarness.Hidlane().SetI2CSpeed(400), 0);
  mHarness.ClearCalls();
  linkpost::KqSwSignInfo info{0x11, 0x22, {0xEE, 0xEE}, 0x1000, 0x2000, 0x3000};
  ASSERT_EQ(Write(Image(130), info), 0);
  EXPECT_EQ(mHarness.CallNames(),
            (std::vector<std::string>{"NW_HidI2CBlockEraseFlash", "NW_HidI2CBlockWriteFlash", "NW_HidI2CBlockWriteFlash",
                                      "NW_CVN_HidI2CBlockVerify", "NW_HidI2CBlockStatus"}));
  const auto calls = mHarness.Calls();
  const auto verify = std::find_if(calls.begin(), calls.end(),
                                   [](const auto& c) { return c.name == "NW_CVN_HidI2CBlockVerify"; });
  ASSERT_NE(verify, calls.end());
  // The verify gets the two leading arguments, the speed index and three sign info fields, in a
  // fixed order. 0x11 and 0x22 arrive as 17 and 34, and 0x3000, 0x1000 and 0x2000 arrive as 12288,
  // 4096 and 8192.
  const std::vector<std::string> args{verify->Arg("a1"),    verify->Arg("speed"), verify->Arg("byte0"),
                                      verify->Arg("byte1"), verify->Arg("word3"), verify->Arg("a2"),
                                      verify->Arg("word1"), verify->Arg("word2")};
  EXPECT_EQ(args, (std::vector<std::string>{"7", "2", "17", "34", "12288", "9", "4096", "8192"}));
  // A device that is ready at the first status check causes no sleep at all.
  EXPECT_TRUE(mHarness.Clock().Sleeps().empty());
}

// busyPolls is how many status checks hid1 answers as busy; statusCalls and sleeps are what the
// write must produce.
struct PollCase {
  const char* name;
  const char* settings;  // polling settings after the device instance
  int busyPolls;
  int expected;
  size_t statusCalls;
  std::vector<milliseconds> sleeps;
};

class PollingTest : public BlockWriteTest, public ::testing::WithParamInterface<PollCase> {};

// The whole settings file is written again here, replacing the fixture's polling values with the
// case's own.
TEST_P(PollingTest, PollsWhileBusyUpToTheCount) {
  const PollCase& c = GetParam();
  mHarness.Settings(std::string("bUseDevInstOpenDev=1\nulDevInst=11\n") + c.settings);
  SetHid1("blockBusyPolls", c.busyPolls);
  EXPECT_EQ(Write(Image(10)), c.expected);
  const auto names = mHarness.CallNames();
  EXPECT_EQ(static_cast<size_t>(std::count(names.begin(), names.end(), "NW_HidI2CBlockStatus")), c.statusCalls);
  EXPECT_EQ(mHarness.Clock().Sleeps(), c.sleeps);
}

// AlwaysBusy makes three busy checks, each followed by a 250 ms sleep, then returns the code.
// ReadyAfterTwo makes two busy checks with a sleep after each, and the third check succeeds: three
// checks, two sleeps. CountZero makes no check and fails at once. With no polling keys, the
// defaults of 30 checks and 1000 ms apply.
const PollCase kPollCases[] = {
    {"AlwaysBusy", "ulUpdateScalerPollingCount=3\nulUpdateScalerPollingDelayTime=250\n", 100, 0x4C15, 3,
     {milliseconds(250), milliseconds(250), milliseconds(250)}},
    {"ReadyAfterTwo", "ulUpdateScalerPollingCount=3\nulUpdateScalerPollingDelayTime=250\n", 2, 0, 3,
     {milliseconds(250), milliseconds(250)}},
    {"ReadyAtOnce", "ulUpdateScalerPollingCount=3\n", 0, 0, 1, {}},
    {"CountZero", "ulUpdateScalerPollingCount=0\n", 0, 0x4C15, 0, {}},
    {"Defaults", "", 31, 0x4C15, 30, std::vector<milliseconds>(30, milliseconds(1000))},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, PollingTest, ::testing::ValuesIn(kPollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each busy check logs the status and a running count starting at 1. The two lines before them
// record instance 11 as 0xb and the polling settings read from the file.
TEST_F(BlockWriteTest, BusyPollsAreLogged) {
  SetHid1("blockBusyPolls", 5);
  ASSERT_EQ(Write(Image(10)), 0x4C15);
  EXPECT_EQ(mHarness.LogLines(),
            (std::vector<std::string>{"Use dev inst from setting:0xb",
                                      "HidI2CBlockStatus polling count:3, polling delay time:250",
                                      "HidI2CBlockStatus check status fail, status:0x80, polling count:1",
                                      "HidI2CBlockStatus check status fail, status:0x80, polling count:2",
                                      "HidI2CBlockStatus check status fail, status:0x80, polling count:3"}));
}

struct FailureCase {
  const char* name;
  const char* key;
  int expected;
  std::string logLine;
  std::string lastCall;
};

class BlockFailureTest : public BlockWriteTest, public ::testing::WithParamInterface<FailureCase> {};

// A failing step ends the write: its code is returned, its line is the last in the log and its
// entry point is the last call, so no later step runs.
TEST_P(BlockFailureTest, EachStepGivesItsCodeAndLogLine) {
  const FailureCase& c = GetParam();
  SetHid1(c.key, true);
  EXPECT_EQ(Write(Image(300)), c.expected);
  EXPECT_EQ(mHarness.LogLines().back(), c.logLine);
  EXPECT_EQ(mHarness.CallNames().back(), c.lastCall);
}

// The block write failure reports start 0 and length 0x80 (128), because it fails on the first of
// the three blocks that 300 bytes need.
const FailureCase kFailureCases[] = {
    {"Erase", "blockEraseFails", 0x4C12, "HidI2CBlockEraseFlash fail, return code from pc:0x5, error code:0x4c12",
     "NW_HidI2CBlockEraseFlash"},
    {"Write", "blockWriteFails", 0x4C13,
     "HidI2CBlockWriteFlash fail, progStartAddr:0x0, progLen:0x80, return code from pc:0x5, error code:0x4c13",
     "NW_HidI2CBlockWriteFlash"},
    {"Verify", "blockVerifyFails", 0x4C14, "NW_CVN_HidI2CBlockVerify fail!", "NW_CVN_HidI2CBlockVerify"},
    {"Status", "blockStatusFails", 0x4C15, "HidI2CBlockStatus fail, return code from pc:0x5", "NW_HidI2CBlockStatus"},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, BlockFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing image is refused before the erase, so the device keeps its firmware.
TEST_F(BlockWriteTest, MissingDataWithALengthErasesNothing) {
  EXPECT_EQ(mHarness.Hidlane().UpdateScalerFwOfKqSwSign(0, 0, 300, nullptr, {}), 0x4C05);
  EXPECT_EQ(mHarness.Folder().Read("s1.bin"), std::string(1000, 'o'));
  const auto names = mHarness.CallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "NW_HidI2CBlockEraseFlash"), 0);
  // A zero length with no data is accepted: the write goes through and s1.bin becomes empty, as in
  // the zero-length block case.
  EXPECT_EQ(mHarness.Hidlane().UpdateScalerFwOfKqSwSign(0, 0, 0, nullptr, {}), 0);
  EXPECT_EQ(mHarness.Folder().Read("s1.bin"), "");
}

// bPrintLog=0 keeps CHidlane from creating IspLog.txt. The same flag reaches the library as the
// print argument of the first call, NW_ConfigLog. A poll count of 1 makes the busy failure come
// after a single check.
TEST_F(BlockWriteTest, NothingIsLoggedWithPrintLogClear) {
  mHarness.Settings("bUseDevInstOpenDev=1\nulDevInst=11\nbPrintLog=0\nulUpdateScalerPollingCount=1\n");
  SetHid1("blockBusyPolls", 5);
  EXPECT_EQ(Write(Image(10)), 0x4C15);
  EXPECT_FALSE(mHarness.Folder().Exists("IspLog.txt"));
  const auto calls = mHarness.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().name, "NW_ConfigLog");
  EXPECT_EQ(calls.front().Arg("print"), "0");
}

}  // namespace
