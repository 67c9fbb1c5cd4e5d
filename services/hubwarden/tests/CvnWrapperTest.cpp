// The Chipgate binding: start sequence, device list, device bracket and teardown.

#include <gtest/gtest.h>

#include "FakeChipgate.h"
#include "HubwardenTestSupport.h"
#include "clock/FakeClock.h"
#include "hubwarden/CvnWrapper.h"

namespace hubwarden::test {
namespace {

using Calls = std::vector<std::string>;

// One start scenario. `script` edits the fake before the wrapper exists, `loaded` is the expected
// Loaded(), and `calls` is the exact call log, including the unload that a failure triggers.
struct StartCase {
  const char* name;
  std::function<void(FakeChipgate&)> script;
  bool loaded;
  Calls calls;  // Chipgate's calls during the start
};
// Lets gtest name a failing parameter by its case name.
void PrintTo(const StartCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class WrapperStart : public ::testing::TestWithParam<StartCase> {};

// The wrapper lives in an inner scope, so the log checks below also see whatever its destructor
// logs.
TEST_P(WrapperStart, LoadsBindsAndStartsOrGivesUp) {
  LogCapture log;
  FakeChipgate fake;
  // The script must run first, because the whole start sequence happens inside the constructor.
  GetParam().script(fake);
  platform::FakeClock clock;
  {
    CvnWrapper wrapper(fake.Loader(), clock);
    EXPECT_EQ(wrapper.Loaded(), GetParam().loaded);
    // kStarted has no ListAllDev, so listing does not happen in the constructor; it waits for
    // GetDeviceNum.
    EXPECT_EQ(fake.Calls(), GetParam().calls);
    if (!GetParam().loaded) {
      // With nothing loaded, the device count is zero.
      EXPECT_EQ(wrapper.GetDeviceNum(), 0);
    }
  }
  EXPECT_EQ(log.Has("[CvnWrapper Init] Init failed"), !GetParam().loaded);
  // This line depends only on whether the loader gave a module, even when a later step fails.
  EXPECT_EQ(log.Has("[CvnWrapper Init] Library loaded"), fake.loadable);
}

// A successful start: ConfigLog gets 0 and 0, and no device call has been made yet.
const Calls kStarted = {"load", "StartLoad", "ConfigLog 0 0", "InitLib"};

// A missing export unloads the module before StartLoad, so every symbol is resolved before any is
// called. A failing step stops the sequence at that step and then unloads.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapperStart,
    ::testing::Values(
        StartCase{"AllWell", [](FakeChipgate&) {}, true, kStarted},
        StartCase{"Absent", [](FakeChipgate& f) { f.loadable = false; }, false, {}},
        StartCase{"WithoutConfigLog", [](FakeChipgate& f) { f.missing = {"ConfigLog"}; }, false,
                  {"load", "unload"}},
        // Bound though never called: still required.
        StartCase{"WithoutReadBinVersion", [](FakeChipgate& f) { f.missing = {"ReadBinVersion"}; }, false,
                  {"load", "unload"}},
        StartCase{"WithoutUpdateUser", [](FakeChipgate& f) { f.missing = {"UpdateUser"}; }, false,
                  {"load", "unload"}},
        StartCase{"StartLoadFails", [](FakeChipgate& f) { f.startLoad = false; }, false,
                  {"load", "StartLoad", "unload"}},
        StartCase{"ConfigLogFails", [](FakeChipgate& f) { f.configLog = false; }, false,
                  {"load", "StartLoad", "ConfigLog 0 0", "unload"}},
        StartCase{"InitLibFails", [](FakeChipgate& f) { f.initLib = false; }, false,
                  {"load", "StartLoad", "ConfigLog 0 0", "InitLib", "unload"}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// `kept` holds the instances that the wrapper's indexes 0, 1, … open.
struct ListCase {
  const char* name;
  std::vector<HubDevInfo> devices;
  std::vector<std::uint32_t> kept;  // instances, in order
};
void PrintTo(const ListCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class WrapperList : public ::testing::TestWithParam<ListCase> {};

TEST_P(WrapperList, KeepsUsb2HubsInOrderAndFreesTheList) {
  LogCapture log;
  FakeChipgate fake;
  fake.devices = GetParam().devices;
  platform::FakeClock clock;
  {
    CvnWrapper wrapper(fake.Loader(), clock);
    EXPECT_EQ(wrapper.GetDeviceNum(), static_cast<int>(GetParam().kept.size()));
    // CountCalls matches by prefix, so these two checks together prove a single FreeList call with
    // the pointer ListAllDev gave.
    EXPECT_EQ(fake.CountCalls("FreeList"), 1);
    EXPECT_EQ(fake.CountCalls("FreeList foreign"), 0);
    for (std::size_t i = 0; i < GetParam().kept.size(); ++i) {
      // CloseDevice adds exactly one call after OpenHub, so index i's OpenHub sits second from the
      // end.
      EXPECT_TRUE(wrapper.OpenDevice(static_cast<int>(i)));
      wrapper.CloseDevice();
      EXPECT_EQ(fake.Calls()[fake.Calls().size() - 2], "OpenHub " + std::to_string(GetParam().kept[i]));
    }
  }
  EXPECT_TRUE(log.Has("[CvnWrapper GetDeviceNum] device num = " + std::to_string(GetParam().kept.size())));
  // The hub library is brought down only when devices were listed.
  EXPECT_EQ(fake.CountCalls("UnInitLib"), GetParam().kept.empty() ? 0 : 1);
  const Calls kCalls = fake.Calls();
  ASSERT_GE(kCalls.size(), 2u);
  // Teardown always ends with FinishLib and then unload, whether or not devices were found.
  EXPECT_EQ(kCalls[kCalls.size() - 2], "FinishLib");
  EXPECT_EQ(kCalls.back(), "unload");
}

// Only type-2 records are kept, in listing order: types 1, 2, 4, 2 at instances 1, 2, 4, 5 leave
// {2, 5}.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapperList,
    ::testing::Values(ListCase{"MixedTypes", {Record(1, 1), Record(2, 2), Record(4, 4), Record(5, 2)}, {2, 5}},
                      ListCase{"NoUsb2Hub", {Record(1, 1), Record(4, 4)}, {}},
                      ListCase{"Empty", {}, {}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// A failed ListAllDev leaves an empty list even though the fake holds a type-2 record, so index 0
// is refused.
TEST(WrapperList, FailedListingLeavesNoDevices) {
  LogCapture log;
  FakeChipgate fake;
  fake.devices = {Record(1, 2)};
  fake.listAllDev = false;
  platform::FakeClock clock;
  CvnWrapper wrapper(fake.Loader(), clock);
  EXPECT_EQ(wrapper.GetDeviceNum(), 0);
  EXPECT_TRUE(log.Has("[CvnWrapper GetDeviceNum] ListAllDev failed"));
  EXPECT_FALSE(wrapper.OpenDevice(0));
}

struct OpenCase {
  const char* name;
  int index;
  bool openHub;
  const char* line;
};
void PrintTo(const OpenCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class WrapperOpen : public ::testing::TestWithParam<OpenCase> {};

// GetDeviceNum fills the list with instances 3 and 4 first. A bad index is refused before OpenHub
// is called, and a failed open leaves nothing for CloseDevice to close.
TEST_P(WrapperOpen, RefusesBadIndexesAndFailedOpens) {
  LogCapture log;
  FakeChipgate fake;
  fake.devices = {Record(3, 2), Record(4, 2)};
  fake.openHub = GetParam().openHub;
  platform::FakeClock clock;
  CvnWrapper wrapper(fake.Loader(), clock);
  wrapper.GetDeviceNum();
  EXPECT_FALSE(wrapper.OpenDevice(GetParam().index));
  wrapper.CloseDevice();
  EXPECT_TRUE(log.Has(GetParam().line));
  EXPECT_EQ(fake.CountCalls("OpenHub"), GetParam().openHub ? 0 : 1);
  EXPECT_EQ(fake.CountCalls("CloseDev"), 0);
}

// With two devices the valid indexes are 0 and 1, so 2 is past the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapperOpen,
    ::testing::Values(OpenCase{"Negative", -1, true, "[CvnWrapper OpenDevice] Index out of range"},
                      OpenCase{"PastTheEnd", 2, true, "[CvnWrapper OpenDevice] Index out of range"},
                      OpenCase{"OpenHubFails", 1, false, "[CvnWrapper OpenDevice] OpenHub failed"}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
}  // namespace hubwarden::test
