// Firmware updates: the worker writes while the caller reports progress every 100 ms and
// ends with 1.0, holding the manager's mutex throughout.

#include <gtest/gtest.h>

#include <thread>

#include "ScriptedDesk.h"
#include "common/ServiceResult.h"

namespace hubwarden::test {
namespace {

using services::ServiceResult;

// Collects every progress value the sink receives. The mutex is needed because the sink runs on
// whichever thread runs the update (in the first test, the caller thread), while the test thread
// reads the values. Values returns a copy taken under the lock, so the test checks a stable
// snapshot.
struct Reports {
  std::mutex mutex;
  std::vector<float> values;
  ProgressSink Sink() {
    return [this](float value) {
      std::lock_guard<std::mutex> lock(mutex);
      values.push_back(value);
    };
  }
  std::vector<float> Values() {
    std::lock_guard<std::mutex> lock(mutex);
    return values;
  }
};

// Builds the scaler arguments used by default. The flag-size test overrides only the flag data,
// passing 258 bytes, to reach the rejection path.
ScalerUpdateArguments Scaler(std::vector<std::uint8_t> flag = {0xAA, 0x55}) {
  ScalerUpdateArguments arguments;
  arguments.file = "/fw/scaler.bin";
  arguments.wpAddr = 0x10;
  arguments.ppAddr = 0x20;
  arguments.userFlagAddr = 0x1FF8FE;
  arguments.userFlagData = std::move(flag);
  arguments.startBank = 1;
  return arguments;
}

// Runs one update of the kind named under the manager's mutex, as the procedures do.
int Update(Desk& desk, bool scaler, const std::wstring& kSerial, Reports& reports,
           const ScalerUpdateArguments& kArguments = Scaler()) {
  // The lock is held for the whole update, so while a gated update runs, a try_lock from another
  // thread fails.
  std::lock_guard<std::mutex> lock(desk.Manager().Mutex());
  // A true scaler argument runs the scaler update with kArguments; false runs the hub update with
  // a fixed file, and kArguments is then unused.
  return scaler ? desk.Manager().UpdateScalerFirmware(desk.Key(kSerial), kArguments, reports.Sink())
                : desk.Manager().UpdateHubFirmware(desk.Key(kSerial), "/fw/hub.bin", reports.Sink());
}

class EitherUpdate : public ::testing::TestWithParam<bool> {};

// Gating holds the progress loop on its third 100 ms sleep, so the test can check that the mutex
// is held mid-update.
TEST_P(EitherUpdate, ReportsEvery100MsWhileTheMutexIsHeldAndEndsWithOne) {
  Desk desk;
  desk.Attach(1, "FW0000000001");
  // The manager is built before kSleepsBefore is taken, so any sleeps made while building it are
  // left out of the loop's count.
  desk.Manager();
  const std::size_t kSleepsBefore = desk.sleeper.Sleeps().size();
  desk.fake.updatePercents = {37};
  // holdUpdates keeps the fake inside its update until Release, and the gate makes each sleep wait
  // for a Step, so the loop cannot finish early.
  desk.fake.holdUpdates = true;
  desk.sleeper.Gate(true);
  Reports reports;
  int result = 99;
  std::thread caller([&] { result = Update(desk, GetParam(), L"FW0000000001", reports); });
  desk.fake.WaitUntilUpdating();
  // Two sleeps are released, then the test waits for the third to block, so at least three
  // progress sleeps happen, and with them at least four reports.
  desk.sleeper.Step();
  desk.sleeper.Step();
  desk.sleeper.WaitForSleeper();
  // Every other display procedure waits meanwhile.
  EXPECT_FALSE(desk.Manager().Mutex().try_lock());
  desk.fake.Release();
  desk.sleeper.Gate(false);
  caller.join();
  EXPECT_EQ(result, ServiceResult::kOk);
  const std::vector<float> kValues = reports.Values();
  ASSERT_GE(kValues.size(), 4u);
  // The first report is not checked. Each report between the first and the last must carry the
  // fake's 37 percent as 0.37.
  for (std::size_t i = 1; i + 1 < kValues.size(); ++i) EXPECT_FLOAT_EQ(kValues[i], 0.37f);
  EXPECT_FLOAT_EQ(kValues.back(), 1.0f);
  const std::vector<milliseconds> kAll = desk.sleeper.Sleeps();
  const std::vector<milliseconds> kLoop(kAll.begin() + static_cast<std::ptrdiff_t>(kSleepsBefore), kAll.end());
  // There is one 100 ms sleep for each report except the last. For example, 4 reports must leave
  // exactly 3 sleeps after kSleepsBefore.
  EXPECT_EQ(kLoop, std::vector<milliseconds>(kValues.size() - 1, milliseconds(100)));
  ASSERT_TRUE(desk.Manager().Mutex().try_lock());
  desk.Manager().Mutex().unlock();
}

// Both fake entry points are made to fail, so either parameter takes the failing path. The final
// 1.0 report is still sent before the failure result comes back.
TEST_P(EitherUpdate, AFailingChainGivesMinus9AfterTheFinalReport) {
  Desk desk;
  desk.Attach(1, "FW0000000001");
  desk.fake.updateUserResult = 58;
  desk.fake.updateDevResult = false;
  Reports reports;
  EXPECT_EQ(Update(desk, GetParam(), L"FW0000000001", reports), ServiceResult::kFirmwareUpdateFailed);
  ASSERT_FALSE(reports.Values().empty());
  EXPECT_FLOAT_EQ(reports.Values().back(), 1.0f);
}

// Two updates run back to back on different displays. The call count of the parameter's fake entry
// point must be 2, so the second update is not skipped.
TEST_P(EitherUpdate, TwoInARowBothRunToTheEnd) {
  Desk desk;
  desk.Attach(1, "FW0000000001");
  desk.Attach(2, "FW0000000002");
  Reports first, second;
  EXPECT_EQ(Update(desk, GetParam(), L"FW0000000001", first), ServiceResult::kOk);
  EXPECT_EQ(Update(desk, GetParam(), L"FW0000000002", second), ServiceResult::kOk);
  EXPECT_EQ(desk.fake.CountCalls(GetParam() ? "UpdateUser" : "UpdateDev"), 2);
  EXPECT_FLOAT_EQ(first.Values().back(), 1.0f);
  EXPECT_FLOAT_EQ(second.Values().back(), 1.0f);
}

// The serials are attached in order as hub instances 1, 2 and so on; key is the serial the update
// looks up.
struct TargetCase {
  const char* name;
  std::vector<std::string> serials;
  std::wstring key;
};
void PrintTo(const TargetCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class UpdateTarget : public ::testing::TestWithParam<std::tuple<bool, TargetCase>> {};

// In every case the lookup must fail before any writing starts: there are no progress reports, no
// update calls, and exactly one entry log line for the procedure.
TEST_P(UpdateTarget, NoDisplayOrAnAmbiguousOneGetsMinus2AndNothingIsWritten) {
  const bool kScaler = std::get<0>(GetParam());
  const TargetCase& kCase = std::get<1>(GetParam());
  Desk desk;
  std::uint32_t instance = 1;
  for (const std::string& kSerial : kCase.serials) desk.Attach(instance++, kSerial);
  Reports reports;
  EXPECT_EQ(Update(desk, kScaler, kCase.key, reports), ServiceResult::kTargetDisplayNotExist);
  EXPECT_TRUE(reports.Values().empty());
  EXPECT_EQ(desk.fake.CountCalls("UpdateUser") + desk.fake.CountCalls("UpdateDev"), 0);
  EXPECT_EQ(desk.log.Count(kScaler ? "[CVQ_SCALAR_CVX_HUB UpdateScalerFirmware]"
                                   : "[CVQ_SCALAR_CVX_HUB UpdateHubFirmware]"),
            1);
}

// Combining both update kinds with three keys gives six tests, named like "HubSharedSerial".
// SharedSerial and TwoWithoutSerial each attach two displays that the key cannot tell apart.
INSTANTIATE_TEST_SUITE_P(
    Keys, UpdateTarget,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(TargetCase{"NotListed", {"FW0000000001"}, L"FW0000000009"},
                                         TargetCase{"SharedSerial", {"FW0000000001", "FW0000000001"}, L"FW0000000001"},
                                         TargetCase{"TwoWithoutSerial", {"", ""}, L""})),
    [](const auto& kInfo) {
      return std::string(std::get<0>(kInfo.param) ? "Scaler" : "Hub") + std::get<1>(kInfo.param).name;
    });

INSTANTIATE_TEST_SUITE_P(Kinds, EitherUpdate, ::testing::Bool(),
                         [](const auto& kInfo) { return std::string(kInfo.param ? "Scaler" : "Hub"); });

// 258 flag bytes go past the 16-byte limit the test name states. The update fails without calling
// UpdateUser, but still ends with a 1.0 report.
TEST(ScalerUpdate, FlagDataBeyond16BytesFailsWithoutWriting) {
  Desk desk;
  desk.Attach(1, "FW0000000001");
  Reports reports;
  EXPECT_EQ(Update(desk, true, L"FW0000000001", reports, Scaler(std::vector<std::uint8_t>(258, 1))),
            ServiceResult::kFirmwareUpdateFailed);
  EXPECT_EQ(desk.fake.CountCalls("UpdateUser"), 0);
  EXPECT_FLOAT_EQ(reports.Values().back(), 1.0f);
}

}  // namespace
}  // namespace hubwarden::test
