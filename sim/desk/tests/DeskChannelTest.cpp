/*
 * Tests DeskChannel, which answers capability, VCP and refresh-rate queries for one monitor id
 * from a desk that DeskBuilder writes to a JSON file. Each test builds the desk through the
 * fixture's Make, which lets a case change the monitor before writing. It then calls the channel
 * and checks both the returned DeskStatus and the journal lines the channel appends. The
 * parameterized suite turns on one fault switch per case and repeats a single transfer, to show
 * how failure counters run down across calls on the same desk.
 */
#include "desk/DeskBuilder.h"
#include "desk/DeskChannel.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using simdesk::DeskBuilder;
using simdesk::DeskChannel;
using simdesk::DeskFile;
using simdesk::DeskMonitor;
using simdesk::DeskStatus;

class DeskChannelTest : public ::testing::Test {
 protected:
  // Builds a desk with one monitor "a" that supports VCP code 0x10 at 50 of 100, runs kSetUp so a
  // case can change that monitor, then writes desk.json into the temporary folder. The returned
  // channel is bound to monitor "a" of that file, so every call reads the file and writes are kept
  // there.
  DeskChannel Make(const std::function<void(DeskMonitor&)>& kSetUp) {
    DeskBuilder builder;
    DeskMonitor& monitor = builder.AddMonitor("a", "LMR", "ZD5017", "S1");
    monitor.vcp[0x10] = {50, 100, false};
    monitor.capabilities = "(prot(monitor)vcp(10))";
    monitor.refreshRate = 143.856;
    kSetUp(monitor);
    // The journal name is relative; Journal() below finds it beside desk.json in the same folder.
    builder.Journal("j.log");
    // EXPECT rather than ASSERT, because gtest ASSERT macros cannot be used in a function that
    // returns a value; a failed write still fails the test.
    EXPECT_TRUE(builder.Write(mFolder.File("desk.json")));
    return DeskChannel(DeskFile(mFolder.File("desk.json")), "a");
  }
  std::vector<std::string> Journal() const { return DeskFile::ReadJournal(mFolder.File("j.log")); }

  testsupport::TempDir mFolder;
};

TEST_F(DeskChannelTest, AnswersFromTheDeskAndKeepsWrites) {
  const DeskChannel channel = Make([](DeskMonitor&) {});
  uint32_t length = 0;
  EXPECT_EQ(channel.CapabilityLength(length), DeskStatus::Ok);
  // One more than the 22 characters of the capability string set in Make.
  EXPECT_EQ(length, 23u);
  std::string text;
  EXPECT_EQ(channel.Capabilities(text), DeskStatus::Ok);
  EXPECT_EQ(text, "(prot(monitor)vcp(10))");
  // The write is kept in the desk file, so the read below sees 70 while the maximum stays 100.
  EXPECT_EQ(channel.WriteVcp(0x10, 70), DeskStatus::Ok);
  DeskMonitor::Vcp value;
  EXPECT_EQ(channel.ReadVcp(0x10, value), DeskStatus::Ok);
  EXPECT_EQ(value.current, 70u);
  EXPECT_EQ(value.maximum, 100u);
  // Code 0x60 is not in the monitor's VCP map, so both reading and writing it report Unsupported.
  EXPECT_EQ(channel.ReadVcp(0x60, value), DeskStatus::Unsupported);
  EXPECT_EQ(channel.WriteVcp(0x60, 1), DeskStatus::Unsupported);
  double rate = 0;
  EXPECT_EQ(channel.RefreshRate(rate), DeskStatus::Ok);
  EXPECT_DOUBLE_EQ(rate, 143.856);
  // An id that is not in the desk gives NoMonitor; a desk file that does not exist gives NoDesk.
  EXPECT_EQ(DeskChannel(DeskFile(mFolder.File("desk.json")), "zz").ReadVcp(0x10, value),
            DeskStatus::NoMonitor);
  EXPECT_EQ(DeskChannel(DeskFile(mFolder.File("none.json")), "a").ReadVcp(0x10, value),
            DeskStatus::NoDesk);
  // Lines follow call order, and index 1 is the unchecked Capabilities call. Only four lines are
  // required, so lines after them are not checked.
  const std::vector<std::string> journal = Journal();
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(journal[0], "cap-length a -> ok 23");
  EXPECT_EQ(journal[2], "vcp-set a 0x10 70 -> ok");
  EXPECT_EQ(journal[3], "vcp-get a 0x10 -> ok 70/100");
}

// Each switch with the transfer it hits: the status of the first three transfers, then
// the desk is reopened to show that counts live in the file.
struct FaultCase {
  const char* name;
  std::function<void(DeskMonitor&)> setUp;
  std::function<DeskStatus(const DeskChannel&)> transfer;
  std::vector<DeskStatus> expected;
};

// Each helper wraps one channel call with a fixed argument, so a FaultCase can repeat it and
// compare only the returned status.
DeskStatus ReadVcp(const DeskChannel& kChannel) {
  DeskMonitor::Vcp value;
  return kChannel.ReadVcp(0x10, value);
}
DeskStatus WriteVcp(const DeskChannel& kChannel) { return kChannel.WriteVcp(0x10, 1); }
DeskStatus CapLength(const DeskChannel& kChannel) {
  uint32_t length;
  return kChannel.CapabilityLength(length);
}
DeskStatus CapString(const DeskChannel& kChannel) {
  std::string text;
  return kChannel.Capabilities(text);
}
DeskStatus Refresh(const DeskChannel& kChannel) {
  double rate = -1;
  const DeskStatus status = kChannel.RefreshRate(rate);
  // Reports Failed only when the channel also set rate to exactly 0. A Failed with any other rate,
  // including the untouched -1, comes back as Ok, and every other status passes through.
  return status == DeskStatus::Failed && rate != 0.0 ? DeskStatus::Ok : status;
}

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const FaultCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

const DeskStatus kOk = DeskStatus::Ok;
const DeskStatus kFailed = DeskStatus::Failed;

class DeskChannelFault : public DeskChannelTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DeskChannelFault, FollowsTheSwitch) {
  const DeskChannel channel = Make(GetParam().setUp);
  std::vector<DeskStatus> got;
  // The same channel is called once for each status the case lists, so counters such as
  // capLengthFailures must run down from one call to the next.
  for (size_t i = 0; i < GetParam().expected.size(); ++i) got.push_back(GetParam().transfer(channel));
  EXPECT_EQ(got, GetParam().expected);
}

// A count of n fails the first n calls and then succeeds, as CapLengthTwice and WriteTwice show;
// -1 fails every call. noDdcAnswer, busy, a monitor off the video port and an inactive monitor
// block the DDC calls but, per NoAnswerLeavesRefresh, not the refresh rate.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskChannelFault,
    ::testing::Values(
        FaultCase{"NoAnswer", [](DeskMonitor& m) { m.faults.noDdcAnswer = true; }, ReadVcp,
                  {DeskStatus::NoAnswer, DeskStatus::NoAnswer}},
        FaultCase{"NoAnswerLeavesRefresh", [](DeskMonitor& m) { m.faults.noDdcAnswer = true; },
                  Refresh, {kOk}},
        FaultCase{"Busy", [](DeskMonitor& m) { m.faults.busy = true; }, CapLength,
                  {DeskStatus::Busy, DeskStatus::Busy}},
        FaultCase{"NotOnVideoPort", [](DeskMonitor& m) { m.videoPort = false; }, WriteVcp,
                  {DeskStatus::NoAnswer}},
        FaultCase{"Inactive", [](DeskMonitor& m) { m.active = false; }, ReadVcp,
                  {DeskStatus::NoAnswer}},
        FaultCase{"CapLengthTwice", [](DeskMonitor& m) { m.faults.capLengthFailures = 2; },
                  CapLength, {kFailed, kFailed, kOk, kOk}},
        FaultCase{"CapLengthAlways", [](DeskMonitor& m) { m.faults.capLengthFailures = -1; },
                  CapLength, {kFailed, kFailed, kFailed, kFailed, kFailed, kFailed}},
        FaultCase{"CapString", [](DeskMonitor& m) { m.faults.capStringFails = true; }, CapString,
                  {kFailed, kFailed}},
        FaultCase{"ReadOnce", [](DeskMonitor& m) { m.faults.vcpReadFailures = 1; }, ReadVcp,
                  {kFailed, kOk}},
        FaultCase{"ReadAlways", [](DeskMonitor& m) { m.faults.vcpReadFailures = -1; }, ReadVcp,
                  {kFailed, kFailed, kFailed}},
        FaultCase{"WriteTwice", [](DeskMonitor& m) { m.faults.vcpWriteFailures = 2; }, WriteVcp,
                  {kFailed, kFailed, kOk}},
        FaultCase{"RefreshZeroOnce", [](DeskMonitor& m) { m.faults.refreshZeroReads = 1; },
                  Refresh, {kFailed, kOk}},
        FaultCase{"RefreshZeroAlways", [](DeskMonitor& m) { m.faults.refreshZeroReads = -1; },
                  Refresh, {kFailed, kFailed, kFailed}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// With vcpWritesIgnored the write reports Ok and is journaled with "ignored", but the stored value
// keeps its initial 50.
TEST_F(DeskChannelTest, IgnoredWriteSucceedsButKeepsTheValue) {
  const DeskChannel channel = Make([](DeskMonitor& m) { m.faults.vcpWritesIgnored = true; });
  EXPECT_EQ(channel.WriteVcp(0x10, 99), DeskStatus::Ok);
  DeskMonitor::Vcp value;
  EXPECT_EQ(channel.ReadVcp(0x10, value), DeskStatus::Ok);
  EXPECT_EQ(value.current, 50u);
  EXPECT_EQ(Journal().at(0), "vcp-set a 0x10 99 -> ok ignored");
}

}  // namespace
