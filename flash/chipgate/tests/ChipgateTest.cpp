/*
 * Drives Chipgate's exports through ChipgateHarness in three ways. First, a table of roads: each
 * picks a hub library and Bootferry, optionally switches on a desk fault, runs a sequence of
 * exports, and checks the results, standard output, both call logs and whether libSpanlink.so is
 * still mapped. Second, two end-to-end tests: one checks that UpdateUser hands every argument to
 * Bootferry byte for byte, the other runs a full hub session through the forwarders. Third, a
 * fault table checks that the hub library's own failures pass through. Progress callbacks append
 * to the shared gProgress, which each test that counts clears first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ChipgateHarness.h"
#include "desk/DeskFile.h"
#include "testsupport/StdoutCapture.h"
#include "text/TextConvert.h"

namespace {

using Names = std::vector<std::string>;
using Results = std::vector<long long>;

// Global because HubProgressFn is a plain function pointer with no context argument.
std::vector<int> gProgress;
void OnProgress(int percent) { gProgress.push_back(percent); }

// Uses UserRequest's defaults with an all-zero dev record. In the road test the probe is scripted
// to answer 5.
int SendDefaultRequest(const ChipgateExports& kApi) {
  UserRequest request;
  request.fwPath = u"/fw/scaler.bin";
  return request.Send(kApi.UpdateUser, &OnProgress);
}

// One scenario, with its expected results, its calls in order, the output text, and whether the
// hub library is mapped at the end.
struct Road {
  const char* name;
  std::string spanlink;   // below the build's bin folder; empty: none
  std::string bootferry;  // likewise
  std::function<void(simdesk::Desk&)> deskSwitch;
  std::function<Results(const ChipgateExports&)> calls;
  Results expected;
  Names spanlinkCalls;    // what reached the hub library, in order
  Names probeCalls;       // what reached Bootferry's place
  std::string output;     // Chipgate's standard output
  bool spanlinkLoadedAtEnd;
};

class ChipgateRoadTest : public ::testing::TestWithParam<Road> {};

TEST_P(ChipgateRoadTest, EachRoadCallsAndUnloadsWhatItShould) {
  const Road& r = GetParam();
  simdesk::DeskBuilder desk = ChipgateHarness::DefaultDesk();
  if (r.deskSwitch) r.deskSwitch(desk.GetDesk());
  ChipgateHarness::Layout layout;
  layout.spanlink = r.spanlink;
  layout.bootferry = r.bootferry;
  ChipgateHarness harness(layout, desk);
  // The probe Bootferry answers UpdateUser with 5, which is why the roads that send a request
  // expect 5.
  harness.ScriptProbe("UpdateUser=5\n");
  // Capture starts after the harness is built, so only output from the calls is compared.
  testsupport::StdoutCapture out;
  EXPECT_EQ(r.calls(harness.Api()), r.expected);
  EXPECT_EQ(out.Text(), r.output);
  EXPECT_EQ(harness.SpanlinkCallNames(), r.spanlinkCalls);
  EXPECT_EQ(harness.ProbeCallNames(), r.probeCalls);
  EXPECT_EQ(harness.Loaded("libSpanlink.so"), r.spanlinkLoadedAtEnd);
  // No road may leave IspSetting.ini in the folder.
  EXPECT_FALSE(harness.Folder().Exists("IspSetting.ini"));
}

const std::string kSpanlink = "libSpanlink.so";
const std::string kProbe = "StandInVariants/libBootferryProbe.so";
// For example, Variant("CloseDev") gives StandInVariants/libSpanlinkNoCloseDev.so, a hub library
// without that export.
std::string Variant(const char* pMissing) { return std::string("StandInVariants/libSpanlinkNo") + pMissing + ".so"; }

Results StartOnly(const ChipgateExports& kApi) { return {kApi.StartLoad()}; }

// A missing library prints "Load Dll Fail." and logs nothing. A missing required export prints
// "Load Dll API Fail", unloads the library, and StartLoad answers 0. A missing OpenPDByHub still
// loads: StartLoad answers 1 and the library stays mapped.
const Road kRoads[] = {
    {"MissingLibrary", "", kProbe, nullptr, StartOnly, {0}, {}, {}, "Load Dll Fail.\n", false},
    {"MissingRequiredFirst", Variant("CloseDev"), kProbe, nullptr, StartOnly, {0}, {"Unloaded"}, {},
     "Load Dll API Fail\n", false},
    {"MissingRequiredMiddle", Variant("I2CRead"), kProbe, nullptr, StartOnly, {0}, {"Unloaded"}, {},
     "Load Dll API Fail\n", false},
    {"MissingRequiredLast", Variant("ReadBinVersion"), kProbe, nullptr, StartOnly, {0}, {"Unloaded"}, {},
     "Load Dll API Fail\n", false},
    {"MissingOpenPDByHub", Variant("OpenPDByHub"), kProbe, nullptr, StartOnly, {1}, {}, {}, "", true},
    // An optional entry point that is missing is not called: its export answers false.
    {"MissingInitLib", Variant("InitLib"), kProbe, nullptr,
     [](const ChipgateExports& a) { return Results{a.StartLoad(), a.InitLib(), a.UnInitLib()}; }, {1, 0, 1},
     {"NW_UnInitLib"}, {}, "", true},
    {"MissingUnInitLib", Variant("UnInitLib"), kProbe, nullptr,
     [](const ChipgateExports& a) { return Results{a.StartLoad(), a.InitLib(), a.UnInitLib(), a.IsDevInst(0)}; },
     {1, 1, 0, 0}, {"NW_InitLib", "Unloaded"}, {}, "", false},
    // After an unload every forwarder fails without calling anything.
    {"InitLibFalse", kSpanlink, kProbe, [](simdesk::Desk& d) { d.hubFaults.initLibFails = true; },
     [](const ChipgateExports& a) {
       // A braced list evaluates left to right, so the calls run in the order written. After
       // NW_InitLib fails, Chipgate unloads the hub library. Every later forwarder answers without
       // logging: the I2C calls answer -1, the others 0.
       uint8_t byte = 0;
       uint16_t version = 0;
       return Results{a.StartLoad(), a.ConfigLog(0, 0), a.InitLib(), a.OpenHub(1),
                      a.I2CConfig(1, 0x6E, 1, 1), a.I2CWrite(1, 0x51, &byte, 1), a.I2CRead(1, 0x51, &byte, 1),
                      a.ReadDevVersion(1, &version), a.CloseDev(1), a.UnInitLib()};
     },
     {1, 1, 0, 0, -1, -1, -1, 0, 0, 0}, {"NW_ConfigLog2", "NW_InitLib", "Unloaded"}, {}, "", false},
    {"ListAllDevFalse", kSpanlink, kProbe, [](simdesk::Desk& d) { d.hubFaults.listAllDevFails = true; },
     [](const ChipgateExports& a) {
       // A failed listing makes Chipgate call NW_UnInitLib and unload. FreeList on the still-null
       // list then answers 0.
       HubDevInfo* list = nullptr;
       uint32_t count = 0;
       return Results{a.StartLoad(), a.InitLib(), a.ListAllDev(&list, &count), a.FreeList(list)};
     },
     {1, 1, 0, 0}, {"NW_InitLib", "NW_ListAllDev", "NW_UnInitLib", "Unloaded"}, {}, "", false},
    {"IsDevInstNonzero", kSpanlink, kProbe, nullptr,
     [](const ChipgateExports& a) { return Results{a.StartLoad(), a.IsDevInst(1), a.IsDevInst(-3)}; }, {1, 1, 1},
     {}, {}, "", true},
    {"IsDevInstZero", kSpanlink, kProbe, nullptr,
     [](const ChipgateExports& a) { return Results{a.StartLoad(), a.IsDevInst(0), a.OpenHub(1)}; }, {1, 0, 0},
     {"NW_UnInitLib", "Unloaded"}, {}, "", false},
    {"FinishLibTwice", kSpanlink, kProbe, nullptr,
     [](const ChipgateExports& a) {
       // The second FinishLib adds nothing to either log, so each log holds exactly one
       // "Unloaded".
       const long long start = a.StartLoad();
       const long long sent = SendDefaultRequest(a);
       a.FinishLib();
       a.FinishLib();
       return Results{start, sent};
     },
     {1, 5}, {"Unloaded"}, {"Loaded", "UpdateUser", "Unloaded"}, "", false},
    // Bootferry is loaded once and kept until FinishLib, then loaded afresh.
    {"BootferryKeptUntilFinishLib", kSpanlink, kProbe, nullptr,
     [](const ChipgateExports& a) {
       // Both sends finish before FinishLib. The third send loads Bootferry again, which the
       // second "Loaded" in the probe log shows.
       const Results first{SendDefaultRequest(a), SendDefaultRequest(a)};
       a.FinishLib();
       return Results{first[0], first[1], SendDefaultRequest(a)};
     },
     {5, 5, 5}, {}, {"Loaded", "UpdateUser", "UpdateUser", "Unloaded", "Loaded", "UpdateUser"}, "", false},
    {"NoBootferry", kSpanlink, "", nullptr,
     [](const ChipgateExports& a) { return Results{a.StartLoad(), SendDefaultRequest(a)}; }, {1, -1}, {}, {}, "",
     true},
    {"BootferryWithoutUpdateUser", kSpanlink, "StandInVariants/libBootferryProbeNoExport.so", nullptr,
     [](const ChipgateExports& a) { return Results{SendDefaultRequest(a), SendDefaultRequest(a)}; }, {-1, -1}, {},
     {"Loaded", "Unloaded", "Loaded", "Unloaded"}, "", false},
};

// Each instance is named after its road, for example Roads/ChipgateRoadTest.InitLibFalse/0.
INSTANTIATE_TEST_SUITE_P(Roads, ChipgateRoadTest, ::testing::ValuesIn(kRoads),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

// The record the hub library lists travels to Bootferry byte for byte, beside every
// other argument, and Bootferry's progress reaches the caller.
TEST(ChipgateTest, UpdateUserHandsEveryArgumentOnUnchanged) {
  // The default layout uses the real libSpanlink.so and the probe Bootferry.
  ChipgateHarness harness{ChipgateHarness::Layout{}};
  const ChipgateExports& api = harness.Api();
  ASSERT_TRUE(api.StartLoad());
  ASSERT_TRUE(api.InitLib());
  HubDevInfo* list = nullptr;
  uint32_t count = 0;
  ASSERT_TRUE(api.ListAllDev(&list, &count));
  ASSERT_EQ(count, 2u);

  UserRequest request;
  request.fwPath = u"/fw/scaler fw.bin";
  request.bank = 7;
  request.flagBytes = {0x01, 0xFF, 0x10};
  request.flag = UserFlagDesc{0xABCDEF, 3, {0x11, 0x22, 0x33}, nullptr};
  // list[0] is hub1's record as the hub library built it.
  request.dev = list[0];
  // A nonzero reserved word proves the record travels unchanged, not rebuilt or cleared.
  request.dev.reserved = 0x5A5A5A5A;  // not ours to clear
  harness.ScriptProbe("UpdateUser=3433\n");
  gProgress.clear();
  EXPECT_EQ(request.Send(api.UpdateUser, &OnProgress), 3433);
  // The probe reports progress once, at 42, and it arrives through Chipgate at OnProgress.
  EXPECT_EQ(gProgress, std::vector<int>{42});
  EXPECT_TRUE(api.FreeList(list));

  const auto calls = harness.ProbeCalls();
  // The first logged call is the probe's "Loaded", so UpdateUser is the second.
  ASSERT_EQ(calls.size(), 2u);
  const auto& call = calls[1];
  EXPECT_EQ(call.Arg("bank"), "7");
  // The log records numbers in decimal: pinRegister 0x40 is 64 and pinShare 0x41 is 65.
  EXPECT_EQ(call.Arg("pinRegister"), "64");
  EXPECT_EQ(call.Arg("controlBit"), "3");
  EXPECT_EQ(call.Arg("pinShare"), "65");
  const auto& dev = call.blocks.at("dev");
  ASSERT_EQ(dev.size(), sizeof(HubDevInfo));
  EXPECT_EQ(std::memcmp(dev.data(), &request.dev, sizeof(HubDevInfo)), 0);
  const auto& flag = call.blocks.at("flag");
  ASSERT_EQ(flag.size(), sizeof(UserFlagDesc));
  // The comparison covers the padding bytes 0x11 0x22 0x33 and the flagData pointer value, because
  // Send filled flagData before the call.
  EXPECT_EQ(std::memcmp(flag.data(), &request.flag, sizeof(UserFlagDesc)), 0);
  EXPECT_EQ(call.blocks.at("flagData"), request.flagBytes);
  const auto& path = call.blocks.at("path");
  // The path block holds two bytes per UTF-16 unit. Equality with fwPath shows it carries no
  // terminator.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(path.data()), path.size() / 2), request.fwPath);
}

// The listed records, and the forwarders of one hub session, as the hub service runs them.
TEST(ChipgateTest, ForwardersReachTheHubAndItsScaler) {
  ChipgateHarness harness{ChipgateHarness::Layout{}};
  const ChipgateExports& api = harness.Api();
  ASSERT_TRUE(api.StartLoad());
  EXPECT_TRUE(api.SetLog(0));
  ASSERT_TRUE(api.ConfigLog(0, 0));
  ASSERT_TRUE(api.InitLib());
  HubDevInfo* list = nullptr;
  uint32_t count = 0;
  ASSERT_TRUE(api.ListAllDev(&list, &count));
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(list[0].dwInstance, 1u);
  // The hardware ID is assembled from the desk's vid and pid.
  EXPECT_EQ(platform::Utf16FromField(list[0].hwID, kHubTextUnits), u"USB\\VID_2109&PID_2817");
  EXPECT_EQ(platform::Utf16FromField(list[0].pid, kHubIdUnits), u"2817");
  EXPECT_EQ(platform::Utf16FromField(list[0].vid, kHubIdUnits), u"2109");
  EXPECT_EQ(list[0].level, 1u);
  EXPECT_EQ(list[0].port, 3u);
  EXPECT_EQ(list[0].type, uint32_t{U2Hub});
  EXPECT_EQ(list[1].type, uint32_t{Hid});
  EXPECT_TRUE(api.FreeList(list));

  // Instance 2 is of type Hid, so the hub open answers 0 while OpenHid succeeds.
  EXPECT_EQ(api.OpenHub(2), 0);  // a HID device is not a hub
  EXPECT_NE(api.OpenHid(2), 0);
  const HubHandle hub = api.OpenHub(1);
  ASSERT_NE(hub, 0);
  // The request for VCP code 0x10, which the journal later records as "get-vcp 10".
  const uint8_t getVcp[] = {0x82, 0x01, 0x10, 0x92};
  ASSERT_EQ(api.I2CConfig(hub, 0x6E, 1, 1), 0);
  ASSERT_EQ(api.I2CWrite(hub, 0x51, getVcp, sizeof(getVcp)), 0);
  uint8_t reply[11] = {};
  ASSERT_EQ(api.I2CRead(hub, 0x51, reply, sizeof(reply)), 0);
  // reply[4] echoes the code; reply[9] holds the desk's value 40.
  EXPECT_EQ(reply[4], 0x10);
  EXPECT_EQ(reply[9], 40);
  // The first read consumed the waiting reply, so a second read has nothing to return.
  EXPECT_NE(api.I2CRead(hub, 0x51, reply, sizeof(reply)), 0);  // nothing waits any more

  uint16_t version = 0;
  ASSERT_TRUE(api.ReadDevVersion(hub, &version));
  EXPECT_EQ(version, 0x0100);
  // The file starts with bytes 02 03, and ReadBinVersion reads them as 0x0203.
  const std::string firmware = harness.Folder().Write("hub.bin", std::string("\x02\x03hub firmware", 14));
  ASSERT_TRUE(api.ReadBinVersion(firmware.c_str(), &version));
  EXPECT_EQ(version, 0x0203);
  gProgress.clear();
  ASSERT_TRUE(api.UpdateDev(hub, firmware.c_str(), &OnProgress));
  ASSERT_GE(gProgress.size(), 2u);
  EXPECT_TRUE(std::is_sorted(gProgress.begin(), gProgress.end()));
  EXPECT_EQ(gProgress.back(), 100);
  // After the update the device reports the file's version instead of 0x0100.
  ASSERT_TRUE(api.ReadDevVersion(hub, &version));
  EXPECT_EQ(version, 0x0203);
  EXPECT_FALSE(api.UpdateDev(hub, (harness.Folder().Dir() + "missing.bin").c_str(), &OnProgress));
  EXPECT_TRUE(api.CloseDev(hub));
  // The handle is already closed, so a second close answers false.
  EXPECT_FALSE(api.CloseDev(hub));
  EXPECT_TRUE(api.UnInitLib());
  api.FinishLib();
  // FinishLib unmaps the hub library.
  EXPECT_FALSE(harness.Loaded("libSpanlink.so"));

  const auto journal = simdesk::DeskFile::ReadJournal(harness.Folder().Dir() + "desk.journal");
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], "hub-write hub1 6E 51 82011092 -> ok get-vcp 10");
}

struct FaultCase {
  const char* name;
  std::function<void(simdesk::Desk&)> deskSwitch;
  // Results are compared as a braced list, evaluated left to right. hub != 0 becomes 1 or 0.
  Results expected;  // OpenHub != 0, I2CConfig, I2CWrite, I2CRead, I2CWrite
};

class ChipgateFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The hub library's own failures reach the caller unchanged.
TEST_P(ChipgateFaultTest, HubLibraryFailuresPassThrough) {
  const FaultCase& c = GetParam();
  simdesk::DeskBuilder desk = ChipgateHarness::DefaultDesk();
  c.deskSwitch(desk.GetDesk());
  ChipgateHarness harness(ChipgateHarness::Layout{}, desk);
  const ChipgateExports& api = harness.Api();
  ASSERT_TRUE(api.StartLoad());
  const HubHandle hub = api.OpenHub(1);
  const uint8_t getVcp[] = {0x82, 0x01, 0x10, 0x92};
  uint8_t reply[11] = {};
  // The I2C calls run even when OpenHub failed, passing handle 0 to the hub library.
  EXPECT_EQ((Results{hub != 0, api.I2CConfig(hub, 0x6E, 1, 1), api.I2CWrite(hub, 0x51, getVcp, 4),
                     api.I2CRead(hub, 0x51, reply, 11), api.I2CWrite(hub, 0x51, getVcp, 4)}),
            c.expected);
}

// With OpenHubFails, the I2C calls on handle 0 answer 1. With failTransfer = 2, only the second
// transfer, the read, answers 4, and the write after it succeeds again.
INSTANTIATE_TEST_SUITE_P(Faults, ChipgateFaultTest,
                         ::testing::Values(FaultCase{"None", [](simdesk::Desk&) {}, {1, 0, 0, 0, 0}},
                                           FaultCase{"OpenHubFails",
                                                     [](simdesk::Desk& d) { d.hubFaults.openHubFails = true; },
                                                     {0, 1, 1, 1, 1}},
                                           FaultCase{"SecondTransferFails",
                                                     [](simdesk::Desk& d) { d.hubFaults.failTransfer = 2; },
                                                     {1, 0, 0, 4, 0}}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
