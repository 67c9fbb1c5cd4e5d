/*
 * Drives Bootferry's UpdateUser through Chipgate in a harness whose folder holds a recording
 * engine. Each test then inspects the returned code, the settings file and the calls the probe
 * recorded. A table of boundary cases changes a default hub request and states the result, how far
 * IspSetting.ini got and whether the engine ran. Further tests check that foreign keys survive,
 * that the engine receives the exact line once per call, that a missing engine yields 50, that
 * start-up commands run once per Bootferry load, and how FlagText formats bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ChipgateHarness.h"
#include "bootferry/UserFirmwareWrite.h"
#include "ini/PrivateProfile.h"
#include "text/TextConvert.h"

namespace {

using bootferry::UserFirmwareWrite;

// Shared by every test in this file. Only the test that compares it clears it first, so reports
// from other tests also collect here.
std::vector<int> gProgress;
void OnProgress(int percent) { gProgress.push_back(percent); }

const std::string kBootferry = "libBootferry.so";
// Default engine for the harness; it records each call by name with its arguments and data blocks.
const std::string kEngineProbe = "StandInVariants/libFlashwrightProbe.so";

// Bootferry reached through Chipgate (which hands every argument on unchanged) with the
// recording engine in its folder.
ChipgateHarness::Layout BootferryLayout(const std::string& kEngine = kEngineProbe) {
  ChipgateHarness::Layout layout;
  layout.bootferry = kBootferry;
  layout.engine = kEngine;
  return layout;
}

// A request for the desk's hub1 as its hub library lists it.
UserRequest HubRequest() {
  // Bank, flag, pin register and control bit keep UserRequest's defaults. The tests show these as
  // flag address 0x1f000, pin register 0x40, pin share 0x41 and control bit 3.
  UserRequest request;
  request.fwPath = u"/fw/scaler.bin";
  request.dev.dwInstance = 1;
  platform::CopyToUtf16Field(u"\\\\?\\usb#vid_2109&pid_2817#hub1", request.dev.path, kHubTextUnits);
  platform::CopyToUtf16Field(u"2817", request.dev.pid, kHubIdUnits);
  platform::CopyToUtf16Field(u"2109", request.dev.vid, kHubIdUnits);
  request.dev.level = 1;
  request.dev.port = 3;
  // U2Hub makes the default request write the Wirepost section with communication id 6.
  request.dev.type = U2Hub;
  return request;
}

// How far the settings file got: not created at all, only Write_Protect, or Write_Protect plus
// Communication plus one plug-in section.
enum class Written { Nothing, WriteProtectOnly, Everything };

// One case: the label used as test name, the change to the default request, the expected
// UpdateUser result, the expected settings state and whether OperateScalerEx ran.
struct Boundary {
  const char* name;
  std::function<void(UserRequest&)> change;
  int expected;
  Written settings;
  bool engineCalled;
};

class BootferryBoundaryTest : public ::testing::TestWithParam<Boundary> {};

TEST_P(BootferryBoundaryTest, ChecksRunInOrderAndStopBeforeTheEngine) {
  const Boundary& b = GetParam();
  ChipgateHarness harness(BootferryLayout());
  UserRequest request = HubRequest();
  b.change(request);
  EXPECT_EQ(request.Send(harness.Api().UpdateUser, &OnProgress), b.expected);

  const std::string ini = harness.Folder().Dir() + "IspSetting.ini";
  const auto sections = platform::PrivateProfile::Sections(ini);
  switch (b.settings) {
    // Request checks fail before any write, so the file must not even exist.
    case Written::Nothing: EXPECT_FALSE(harness.Folder().Exists("IspSetting.ini")); break;
    // A device type other than U2Hub or Hid stops after Write_Protect, leaving that as the only
    // section.
    case Written::WriteProtectOnly: EXPECT_EQ(sections, std::vector<std::string>{"Write_Protect"}); break;
    case Written::Everything: EXPECT_EQ(sections.size(), 3u); break;
  }
  const auto names = harness.ProbeCallNames();
  // A passing request must reach the engine exactly once, and a refused one never.
  EXPECT_EQ(std::count(names.begin(), names.end(), "OperateScalerEx"), b.engineCalled ? 1 : 0);
}

// Builds a firmware path whose command line is exactly `units` long. frame is the line around an
// empty path, and the path adds 1 + (units - frame - 5) + 4 units. For 259 that is 1 + 168 + 4 =
// 173 units.
std::u16string PathForLineOf(size_t units) {
  // The line around a path of n units: 86 units with bank 1, 0x1f000 and 0xaa,0x55.
  const size_t frame = UserFirmwareWrite::CommandLine(u"", 1, 0x1F000, u"0xaa,0x55")->size();
  return u"/" + std::u16string(units - frame - 5, u'p') + u".bin";
}

// Cases come in pairs on both sides of each limit, followed by pairs that break two limits at once
// to pin the check order. Path and line refusals (56) leave the settings fully written, and a
// wrong device type (59) leaves Write_Protect only.
const Boundary kBoundaries[] = {
    {"Valid", [](UserRequest&) {}, 0, Written::Everything, true},
    {"BankZero", [](UserRequest& r) { r.bank = 0; }, 57, Written::Nothing, false},
    {"BankOne", [](UserRequest& r) { r.bank = 1; }, 0, Written::Everything, true},
    {"Bank256", [](UserRequest& r) { r.bank = 256; }, 0, Written::Everything, true},
    {"Bank257", [](UserRequest& r) { r.bank = 257; }, 57, Written::Nothing, false},
    {"FlagAddressMax", [](UserRequest& r) { r.flag.flagAddr = 0xFFFFFF; }, 0, Written::Everything, true},
    {"FlagAddressOver", [](UserRequest& r) { r.flag.flagAddr = 0x1000000; }, 58, Written::Nothing, false},
    {"FlagLengthOne", [](UserRequest& r) { r.flag.flagLen = 1; }, 61, Written::Nothing, false},
    {"FlagLengthSixteen",
     [](UserRequest& r) {
       // The bytes grow together with the length so that only the length limit decides the result.
       r.flagBytes.assign(16, 0x5A);
       r.flag.flagLen = 16;
     },
     0, Written::Everything, true},
    {"FlagLengthSeventeen",
     [](UserRequest& r) {
       r.flagBytes.assign(17, 0x5A);
       r.flag.flagLen = 17;
     },
     61, Written::Nothing, false},
    {"PaddingIgnored", [](UserRequest& r) { std::memset(r.flag.padding, 0xFF, 3); }, 0, Written::Everything, true},
    {"NoFlagBytes", [](UserRequest& r) { r.flagBytes.clear(); }, 61, Written::Nothing, false},
    {"ControlBitSeven", [](UserRequest& r) { r.controlBit = 7; }, 0, Written::Everything, true},
    {"ControlBitEight", [](UserRequest& r) { r.controlBit = 8; }, 60, Written::Nothing, false},
    {"BankBeforeAddress",
     [](UserRequest& r) {
       r.bank = 0;
       r.flag.flagAddr = 0x1000000;
     },
     57, Written::Nothing, false},
    {"AddressBeforeLength",
     [](UserRequest& r) {
       r.flag.flagAddr = 0x1000000;
       r.flag.flagLen = 0;
     },
     58, Written::Nothing, false},
    {"LengthBeforeControlBit",
     [](UserRequest& r) {
       r.flag.flagLen = 17;
       r.controlBit = 9;
     },
     61, Written::Nothing, false},
    {"TypeThree", [](UserRequest& r) { r.dev.type = U3Hub; }, 59, Written::WriteProtectOnly, false},
    {"TypeOne", [](UserRequest& r) { r.dev.type = BB; }, 59, Written::WriteProtectOnly, false},
    {"TypeFour", [](UserRequest& r) { r.dev.type = Hid; }, 0, Written::Everything, true},
    {"UpperCaseSuffix", [](UserRequest& r) { r.fwPath = u"/fw/scaler.BIN"; }, 56, Written::Everything, false},
    {"ShorterThanSuffix", [](UserRequest& r) { r.fwPath = u"bin"; }, 56, Written::Everything, false},
    {"SuffixAlone", [](UserRequest& r) { r.fwPath = u".bin"; }, 0, Written::Everything, true},
    {"EmptyPath", [](UserRequest& r) { r.fwPath.clear(); }, 0, Written::Everything, true},
    {"QuoteInPath", [](UserRequest& r) { r.fwPath = u"/fw/a\" --erase \"b.bin"; }, 56, Written::Everything, false},
    {"LineEndInPath", [](UserRequest& r) { r.fwPath = u"/fw/a\nb.bin"; }, 56, Written::Everything, false},
    {"TabInPath", [](UserRequest& r) { r.fwPath = u"/fw/a\tb.bin"; }, 56, Written::Everything, false},
    {"LineOf259", [](UserRequest& r) { r.fwPath = PathForLineOf(259); }, 0, Written::Everything, true},
    {"LineOf260", [](UserRequest& r) { r.fwPath = PathForLineOf(260); }, 56, Written::Everything, false},
};

// Names each instance after its case label, e.g.
// Requests/BootferryBoundaryTest.ChecksRunInOrderAndStopBeforeTheEngine/Bank257.
INSTANTIATE_TEST_SUITE_P(Requests, BootferryBoundaryTest, ::testing::ValuesIn(kBoundaries),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

// The settings are written key by key: other keys and sections of the file stay, and the
// section of the other plug-in keeps what an earlier write left there.
TEST(BootferryTest, SettingsFileTextKeepsWhatElseItHolds) {
  ChipgateHarness harness(BootferryLayout());
  // Seeded with a comment line, a foreign section, and a Write_Protect section holding one key
  // Bootferry writes and one it does not.
  harness.Folder().Write("IspSetting.ini",
                         "; engine settings\n[ISP_Fw]\nstrFwPrefix=AB\n[Write_Protect]\nulPinShare=0x9\nmine=1\n");
  UserRequest request = HubRequest();
  ASSERT_EQ(request.Send(harness.Api().UpdateUser, nullptr), 0);
  // ulPinShare is replaced in place with 0x41 while mine=1 stays. New keys follow the existing
  // ones in their section, and new sections go at the end.
  EXPECT_EQ(harness.Folder().Read("IspSetting.ini"),
            "; engine settings\n[ISP_Fw]\nstrFwPrefix=AB\n[Write_Protect]\nulPinShare=0x41\nmine=1\n"
            "bWriteProtectUseSetting=1\nulPinRegister=0x40\nucPinRegisterControlBit=3\n"
            "[Communication]\nenumCommID=6\n"
            "[Wirepost]\nbAutoDectectDev=0\nbIgnoreLevelPort=0\nulPid=0x2817\nulVid=0x2109\nulLevel=1\nulPort=3\n");

  // Switching to Hid on the same file sets Communication to 20 and appends Linkpost, while
  // Wirepost keeps the first write's values.
  request.dev.type = Hid;
  request.dev.level = 2;
  request.pinRegister = 0xABC;
  request.controlBit = 0;
  ASSERT_EQ(request.Send(harness.Api().UpdateUser, nullptr), 0);
  EXPECT_EQ(harness.Folder().Read("IspSetting.ini"),
            "; engine settings\n[ISP_Fw]\nstrFwPrefix=AB\n[Write_Protect]\nulPinShare=0x41\nmine=1\n"
            "bWriteProtectUseSetting=1\nulPinRegister=0xabc\nucPinRegisterControlBit=0\n"
            "[Communication]\nenumCommID=20\n"
            "[Wirepost]\nbAutoDectectDev=0\nbIgnoreLevelPort=0\nulPid=0x2817\nulVid=0x2109\nulLevel=1\nulPort=3\n"
            "[Linkpost]\nbStopIsp=1\nbAutoDectectDev=0\nbIgnoreLevelPort=0\nulPid=0x2817\nulVid=0x2109\n"
            "ulLevel=2\nulPort=3\nbUseDevInstOpenDev=0\nwcszDevPath=\\\\?\\usb#vid_2109&pid_2817#hub1\n");
}

// The engine is loaded from Bootferry's folder for each call, runs the exact line with
// device id 0, the caller's progress callback and nothing else, and its result comes back.
TEST(BootferryTest, EngineRunsTheExactLineOncePerCall) {
  ChipgateHarness harness(BootferryLayout());
  // The probe returns 0x4003 from OperateScalerEx, and UpdateUser must pass it back unchanged.
  harness.ScriptProbe("OperateScalerEx=0x4003\n");
  UserRequest request = HubRequest();
  request.fwPath = u"/fw/scaler fw.bin";
  request.bank = 7;
  request.flagBytes = {0x01, 0xFF};
  gProgress.clear();
  EXPECT_EQ(request.Send(harness.Api().UpdateUser, &OnProgress), 0x4003);
  EXPECT_EQ(request.Send(harness.Api().UpdateUser, &OnProgress), 0x4003);
  // One recorded report per call shows the callback reached the engine both times.
  EXPECT_EQ(gProgress, (std::vector<int>{7, 7}));

  // The engine is loaded and unloaded around each OperateScalerEx rather than kept between calls.
  EXPECT_EQ(harness.ProbeCallNames(), (std::vector<std::string>{"EngineLoaded", "OperateScalerEx", "EngineUnloaded",
                                                                "EngineLoaded", "OperateScalerEx", "EngineUnloaded"}));
  // Record 1 is the first call's OperateScalerEx, between its load and its unload.
  const auto call = harness.ProbeCalls()[1];
  const auto& line = call.blocks.at("line");
  // The block holds raw UTF-16 at two bytes per unit. The space in the path stays inside the
  // quotes, and bank, address and flag bytes appear as 7, 0x1f000 and 0x1,0xff.
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(line.data()), line.size() / 2)),
            "Flashwright --ispuser --fw \"/fw/scaler fw.bin\" --bank 7 --flagaddr 0x1f000 --flagdata \"0x1,0xff\"");
  EXPECT_EQ(call.Arg("device"), "0");
  // The callback reaches the engine as uiArg1, carried as its address.
  EXPECT_EQ(call.Arg("uiArg1"), std::to_string(reinterpret_cast<intptr_t>(&OnProgress)));
  EXPECT_EQ(call.Arg("uiArg2"), "0");
  EXPECT_EQ(call.Arg("reacquire"), "null");
}

class BootferryEngineMissingTest : public ::testing::TestWithParam<std::string> {};

// Without a usable engine the request ends with 50, after the settings were written.
TEST_P(BootferryEngineMissingTest, AnswersFifty) {
  // An empty engine name leaves no engine in the folder; the other parameter names a library that
  // cannot serve as the engine.
  ChipgateHarness harness(BootferryLayout(GetParam()));
  UserRequest request = HubRequest();
  EXPECT_EQ(request.Send(harness.Api().UpdateUser, &OnProgress), bootferry::kEngineNotLoaded);
  // Settings are written before the engine is loaded, so enumCommID=6 is present despite the
  // failure.
  EXPECT_EQ(platform::PrivateProfile::ReadInt(harness.Folder().Dir() + "IspSetting.ini", "Communication",
                                              "enumCommID", -1),
            6);
  const auto names = harness.ProbeCallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "OperateScalerEx"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BootferryEngineMissingTest,
                         ::testing::Values("", "StandInVariants/libFlashwrightProbeNoExport.so"));

// Loading Bootferry asks for the old service to be stopped and removed; the runner records
// the two requests and runs nothing. Chipgate keeps Bootferry, so they come once per binding.
TEST(BootferryTest, StartUpCommandsAreRecordedOncePerLoad) {
  ChipgateHarness harness(BootferryLayout());
  // Bootferry is loaded by the first UpdateUser, so building the harness logs nothing.
  EXPECT_EQ(harness.CommandLog(), "");
  UserRequest request = HubRequest();
  request.Send(harness.Api().UpdateUser, nullptr);
  request.Send(harness.Api().UpdateUser, nullptr);
  // Two sends give one stop and one delete, because Chipgate keeps Bootferry loaded between calls.
  EXPECT_EQ(harness.CommandLog(), "sc stop kelvas\nsc delete kelvas\n");
  // FinishLib drops Bootferry, so the next send loads it again and repeats the pair.
  harness.Api().FinishLib();
  request.Send(harness.Api().UpdateUser, nullptr);
  EXPECT_EQ(harness.CommandLog(), "sc stop kelvas\nsc delete kelvas\nsc stop kelvas\nsc delete kelvas\n");
}

TEST(BootferryTest, FlagTextIsLowerCaseHexWithoutLeadingZeros) {
  const std::vector<std::pair<std::vector<uint8_t>, std::u16string>> cases = {
      {{0xAA, 0x55}, u"0xaa,0x55"}, {{0x01, 0xFF}, u"0x1,0xff"}, {{0x00, 0x10, 0x0F}, u"0x0,0x10,0xf"}};
  for (const auto& [bytes, text] : cases) {
    // Fields in order are flag address, length, three padding bytes and data pointer. The pointer
    // refers to the case's own vector, which lives through the call.
    const UserFlagDesc flag{0, static_cast<uint8_t>(bytes.size()), {0, 0, 0}, bytes.data()};
    EXPECT_EQ(UserFirmwareWrite::FlagText(flag), text);
  }
}

}  // namespace
