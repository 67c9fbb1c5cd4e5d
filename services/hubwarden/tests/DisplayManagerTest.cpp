// The display manager: the refresh throttle, the list and its matching, and VCP jobs.

#include <gtest/gtest.h>

#include "ScriptedDesk.h"
#include "common/ServiceResult.h"
#include "hubwarden/CVQ_SCALAR_CVX_HUB.h"

namespace hubwarden::test {
namespace {

using services::ServiceResult;
using std::chrono::milliseconds;

// The type-4 record is not listed, so only the two attached displays appear. EDID and model name
// are left empty.
TEST(DisplayList, NamesEachHubDisplayByItsTrimmedSerial) {
  Desk desk;
  desk.Attach(1, "AAAA11112222");
  desk.Attach(2, "");  // answers no serial-number request
  desk.fake.devices.push_back(Record(3, 4));
  const std::vector<HubDisplayRecord> kList = desk.Manager().GetDisplayEDID();
  ASSERT_EQ(kList.size(), 2u);
  EXPECT_EQ(kList[0].serialNumber, L"AAAA11112222");
  EXPECT_EQ(kList[1].serialNumber, L"");
  EXPECT_TRUE(kList[0].edid.empty());
  EXPECT_TRUE(kList[0].modelName.empty());
  EXPECT_TRUE(desk.log.Has("[CVQ_SCALAR_CVX_HUB GetDisplayEDIDInfo] Before trimming, sn = \"AAAA11112222\""));
  // The display without a serial is named by an empty one.
  std::string version;
  desk.Manager().GetHubVersion(desk.Key(L""), version);
  EXPECT_EQ(desk.fake.openedInstance, 2u);
}

// With no loadable library, listing is empty and lookups report kTargetDisplayNotExist rather than
// failing a call.
TEST(DisplayList, WithoutChipgateEveryDisplayOperationFindsNothing) {
  Desk desk;
  desk.Attach(1, "AAAA11112222");
  desk.fake.loadable = false;
  std::string text;
  EXPECT_TRUE(desk.Manager().GetDisplayEDID().empty());
  EXPECT_EQ(desk.Manager().GetCapabilityString(desk.Key(L"AAAA11112222"), text),
            ServiceResult::kTargetDisplayNotExist);
  EXPECT_TRUE(desk.log.Has("[CvnWrapper Init] Init failed"));
}

// A negative `laterMs` moves the clock back.
struct ThrottleCase {
  const char* name;
  long long laterMs;  // after the end of the first refresh
  bool refreshed;
};
void PrintTo(const ThrottleCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class RefreshThrottle : public ::testing::TestWithParam<ThrottleCase> {};

// UpdateList is called with the manager's mutex held. A refresh loads a new module and unloads the
// old one; a skipped refresh touches neither.
TEST_P(RefreshThrottle, SkipsWithin500MsAndReloadsChipgateOtherwise) {
  Desk desk;
  desk.Attach(1, "AAAA11112222");
  desk.Manager();
  // The first refresh replaces the wrapper made before it: two loads, one unload.
  EXPECT_EQ(desk.fake.CountCalls("load"), 2);
  EXPECT_EQ(desk.fake.CountCalls("unload"), 1);
  desk.Attach(2, "BBBB11112222");
  desk.clock.SetWallNow(desk.clock.WallNow() + milliseconds(GetParam().laterMs));
  {
    std::lock_guard<std::mutex> lock(desk.Manager().Mutex());
    desk.Manager().UpdateList();
  }
  EXPECT_EQ(desk.fake.CountCalls("load"), GetParam().refreshed ? 3 : 2);
  EXPECT_EQ(desk.fake.CountCalls("unload"), GetParam().refreshed ? 2 : 1);
  EXPECT_EQ(desk.Manager().GetDisplayEDID().size(), GetParam().refreshed ? 2u : 1u);
  EXPECT_EQ(desk.log.Has("[CVQ_SCALAR_CVX_HUB UpdateList] Last call is within 500 ms, return"),
            !GetParam().refreshed);
}

// 500 ms still counts as within the limit and 501 refreshes. A clock set back 1000 ms also
// refreshes, so a negative gap is not treated as recent.
INSTANTIATE_TEST_SUITE_P(Intervals, RefreshThrottle,
                         ::testing::Values(ThrottleCase{"Soon", 200, false}, ThrottleCase{"AtTheLimit", 500, false},
                                           ThrottleCase{"JustAfter", 501, true}, ThrottleCase{"Later", 600, true},
                                           ThrottleCase{"ClockSetBack", -1000, true}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

// Matching is case-sensitive, and a key that carries a model name never matches. Of two equal
// serials the later index wins, and ProcessVCP opens its instance, 2.
TEST(Matching, SameSerialGoesToTheLaterDisplayAndModelNamesMustBeEmpty) {
  Desk desk;
  desk.Attach(1, "SAME11112222");
  desk.Attach(2, "SAME11112222");
  EXPECT_EQ(desk.Manager().GetMatchIndex(desk.Key(L"SAME11112222")), 1);
  EXPECT_EQ(desk.Manager().GetMatchIndex(desk.Key(L"same11112222")), -1);
  EXPECT_EQ(desk.Manager().GetMatchIndex(desk.Key(L"SAME11112222", L"ZD5017")), -1);
  {
    services::IpcVcpJob job;
    job.vcpCode = 0x10;
    EXPECT_EQ(desk.Manager().ProcessVCP(desk.Key(L"SAME11112222"), job), ServiceResult::kOk);
    EXPECT_EQ(desk.fake.openedInstance, 2u);
  }
}

// `sleeps` and the message counts cover only the job itself.
struct VcpCase {
  const char* name;
  services::IpcVcpJob job;
  Desk::Scaler scaler;
  int result;
  int value;         // the job's value afterwards
  int sets;          // Set VCP messages sent
  int gets;          // Get VCP messages sent
  std::vector<milliseconds> sleeps;
  std::vector<std::string> lines;
};
void PrintTo(const VcpCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

// Builds a job that writes and checks VCP code 0x10.
services::IpcVcpJob Job(int operation, int value, bool check = false, int retryCount = 0, int retryInterval = 0) {
  services::IpcVcpJob job;
  job.operation = operation;
  job.value = value;
  job.vcpCode = 0x10;
  job.checkVcpCode = 0x10;
  job.check = check;
  job.retryCount = retryCount;
  job.retryInterval = retryInterval;
  return job;
}

Desk::Scaler Scaler(int settle = 1, bool busy = false) {
  Desk::Scaler scaler;
  scaler.serial = "VCP000000001";
  scaler.settle = settle;
  scaler.busy = busy;
  return scaler;
}

const milliseconds k100(100);
const milliseconds k50(50);

class Vcp : public ::testing::TestWithParam<VcpCase> {};

// Writes and sleeps from the manager's first refresh are skipped. A written message starting 0x84
// counts as a Set and one starting 0x82 as a Get, matching the framing builders.
TEST_P(Vcp, RunsTheJobWithItsRetries) {
  Desk desk;
  desk.Attach(1, "VCP000000001");
  desk.scalers[1] = GetParam().scaler;
  desk.Manager();
  const std::size_t kSleepsBefore = desk.sleeper.Sleeps().size();
  const std::size_t kWritesBefore = desk.fake.Writes().size();
  services::IpcVcpJob job = GetParam().job;
  EXPECT_EQ(desk.Manager().ProcessVCP(desk.Key(L"VCP000000001"), job), GetParam().result);
  EXPECT_EQ(job.value, GetParam().value);
  int sets = 0, gets = 0;
  const std::vector<Bytes> kWrites = desk.fake.Writes();
  for (std::size_t i = kWritesBefore; i < kWrites.size(); ++i) {
    sets += kWrites[i][0] == 0x84 ? 1 : 0;
    gets += kWrites[i][0] == 0x82 ? 1 : 0;
  }
  EXPECT_EQ(sets, GetParam().sets);
  EXPECT_EQ(gets, GetParam().gets);
  const std::vector<milliseconds> kAll = desk.sleeper.Sleeps();
  EXPECT_EQ(std::vector<milliseconds>(kAll.begin() + static_cast<std::ptrdiff_t>(kSleepsBefore), kAll.end()),
            GetParam().sleeps);
  for (const std::string& kLine : GetParam().lines) EXPECT_TRUE(desk.log.Has(kLine)) << kLine;
}

// Each write and each read is followed by a 100 ms wait, and a 50 ms retry interval adds its own
// wait. The read after the last allowed write is never made: one try gives one write and no read,
// and two tries give two writes and one read. A busy Get leaves the job's value at 5.
INSTANTIATE_TEST_SUITE_P(
    Jobs, Vcp,
    ::testing::Values(
        VcpCase{"Get", Job(0, 0), Scaler(), 0, 0x20, 0, 1, {k100}, {}},
        VcpCase{"GetBusy", Job(0, 5), Scaler(1, true), ServiceResult::kScalerBusy, 5, 0, 1, {k100},
                {"[CVQ_SCALAR_CVX_HUB ProcessVCP] m_n_err_scaler_busy"}},
        VcpCase{"Set", Job(1, 0x40), Scaler(), 0, 0x40, 1, 0, {k100}, {}},
        // Write, wait, read (old value), retry, write, wait, read (new value).
        VcpCase{"CheckedSetSettlesOnSecondWrite", Job(1, 0x40, true, 3, 50), Scaler(2), 0, 0x40, 2, 2,
                {k100, k50, k100, k100, k50, k100},
                {"[CVQ_SCALAR_CVX_HUB ProcessVCP] retry count = 3",
                 "[CVQ_SCALAR_CVX_HUB ProcessVCP] Value mismatch, got 0x0020 instead",
                 "[CVQ_SCALAR_CVX_HUB ProcessVCP] Retry attempt true"}},
        VcpCase{"CheckedSetWithOneTryNeverReadsBack", Job(1, 0x40, true, 1, 50), Scaler(), ServiceResult::kCommandFail,
                0x40, 1, 0, {k100}, {}},
        // The display keeps 0x0032, which never equals 0x10032.
        VcpCase{"CheckedSetOfAWideValue", Job(1, 0x10032, true, 2, 0), Scaler(), ServiceResult::kCommandFail,
                0x10032, 2, 1, {k100, k100, k100},
                {"[CVQ_SCALAR_CVX_HUB ProcessVCP] Value mismatch, got 0x0032 instead"}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// A nonzero I2C write result fails a Get and a Set alike, and each failure is logged.
TEST(Vcp, UnknownDisplayAndFailedTransfer) {
  Desk desk;
  desk.Attach(1, "VCP000000001");
  services::IpcVcpJob job = Job(0, 0);
  EXPECT_EQ(desk.Manager().ProcessVCP(desk.Key(L"OTHER0000001"), job), ServiceResult::kTargetDisplayNotExist);
  EXPECT_TRUE(desk.log.Has("[CVQ_SCALAR_CVX_HUB ProcessVCP] m_n_err_target_display_not_exist"));
  desk.fake.i2cWriteResult = 1;
  EXPECT_EQ(desk.Manager().ProcessVCP(desk.Key(L"VCP000000001"), job), ServiceResult::kCommandFail);
  job = Job(1, 3);
  EXPECT_EQ(desk.Manager().ProcessVCP(desk.Key(L"VCP000000001"), job), ServiceResult::kCommandFail);
  EXPECT_EQ(desk.log.Count("[CVQ_SCALAR_CVX_HUB ProcessVCP] m_n_err_command_fail"), 2);
}

// The fake zero-pads replies, so the busy case returns 0x6E 0x80 followed by four zeros in the
// 6-byte buffer. An all-0x11 reply maps to kCommandFail.
TEST(RawCommands, BusyAndFailuresMapToServiceCodes) {
  Desk desk;
  desk.Attach(1, "RAW000000001");
  desk.Manager();
  Bytes reply(6, 0);
  desk.fake.reply = [](const Bytes&, std::size_t) { return Bytes{0x6E, 0x80}; };
  EXPECT_EQ(desk.Manager().WriteAndReadArray(desk.Key(L"RAW000000001"), {0x82, 0x91, 0x05}, reply, 100),
            ServiceResult::kScalerBusy);
  desk.fake.reply = [](const Bytes&, std::size_t size) { return Bytes(size, 0x11); };
  EXPECT_EQ(desk.Manager().WriteAndReadArray(desk.Key(L"RAW000000001"), {0x82, 0x91, 0x05}, reply, 100),
            ServiceResult::kCommandFail);
  EXPECT_EQ(desk.Manager().WriteArray(desk.Key(L"RAW000000001"), {0x82, 0x90, 0x05}, 100), ServiceResult::kOk);
  EXPECT_EQ(desk.Manager().WriteArray(desk.Key(L"NOPE00000001"), {0x82, 0x90, 0x05}, 100),
            ServiceResult::kTargetDisplayNotExist);
  desk.fake.i2cWriteResult = 1;
  EXPECT_EQ(desk.Manager().WriteArray(desk.Key(L"RAW000000001"), {0x82, 0x90, 0x05}, 100),
            ServiceResult::kCommandFail);
  EXPECT_TRUE(desk.log.Has("[CVQ_SCALAR_CVX_HUB WriteAndReadArray] m_n_err_scaler_busy"));
  EXPECT_TRUE(desk.log.Has("[CVQ_SCALAR_CVX_HUB WriteAndReadArray] m_n_err_command_fail"));
  EXPECT_TRUE(desk.log.Has("[CVQ_SCALAR_CVX_HUB WriteArray] m_n_err_target_display_not_exist"));
  EXPECT_TRUE(desk.log.Has("[CVQ_SCALAR_CVX_HUB WriteArray] m_n_err_command_fail"));
}

}  // namespace
}  // namespace hubwarden::test
