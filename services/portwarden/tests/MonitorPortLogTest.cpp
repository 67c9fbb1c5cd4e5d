// The lines the display list, the monitor operations and the procedures leave in the
// service log, part by part.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "FakeDisplaySystem.h"
#include "PortwardenTestSupport.h"
#include "clock/FakeClock.h"
#include "common/IpcVcpJob.h"
#include "common/Logger.h"
#include "portwarden/MonitorPort.h"
#include "portwarden/PortwardenIpc.h"
#include "rpc/RpcCallContext.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "testsupport/TempDir.h"

namespace {

using portwarden::MonitorIdentity;
using portwarden::MonitorPort;
using portwarden::PortwardenIpc;
using portwardentest::Edid;
using portwardentest::FakeDisplaySystem;
using services::IpcVcpJob;
using services::Logger;

// The fixture for one log case: a fake display system, one fake clock handed to the port twice,
// and a port that is built only on first use. Because the build is lazy, a case can change the
// fake registry before calling Port(), and the port's first list build then sees that change.
struct World {
  FakeDisplaySystem system;
  platform::FakeClock clock;
  std::unique_ptr<MonitorPort> port;

  MonitorPort& Port() {
    // Building the port runs its first list build, so the ListBuild case only has to call Port()
    // to get the whole enumeration logged.
    if (!port) port = std::make_unique<MonitorPort>(system, clock, clock);
    return *port;
  }
  // The DDC fake keyed 100 is the physical-monitor handle that SetUp's comment names for the
  // single monitor; its fault counters and VCP values drive the ProcessVCP and GetCapabilityString
  // cases.
  FakeDisplaySystem::Ddc& Device() { return system.ddc[100]; }

  // Procedure kNumber (2..8) with its request.
  void Call(std::uint32_t number, const platform::WireWriter& kRequest) {
    // PortwardenIpc is handed the address of the unique_ptr, not the port itself, so the port has
    // to exist before the handler is made.
    Port();
    PortwardenIpc ipc(&port);
    platform::RpcCallContext context(nullptr, nullptr, 1, 0, number);
    platform::WireReader request(kRequest.Bytes());
    platform::WireWriter response;
    // The procedure table starts at procedure 2, so number 2 picks entry 0 and number 8 picks
    // entry 6. The response is thrown away, because these cases look only at the log.
    ipc.Procedures()[number - 2](context, request, response);
  }
};

// The model name has no trailing blanks, while SetUp's EDID has "ZD5017  ". Lookups with serial A1
// still log index 0, which shows that the port trims the EDID name before it compares.
MonitorIdentity Display(const std::wstring& kSerial) {
  MonitorIdentity identity;
  identity.modelName = L"ZD5017";
  identity.serialNumber = kSerial;
  return identity;
}

// Wire layout shared by procedures 4 to 8: an i32 id of 3, then the model, then the serial. The
// Procedures case shows the id logged as "id = 3", and callers append that procedure's own fields
// after this.
platform::WireWriter DisplayRequest(const std::u16string& kSerial) {
  platform::WireWriter request;
  request.WriteI32(3);
  request.WriteWideString(u"ZD5017");
  request.WriteWideString(kSerial);
  return request;
}

// A checked set of code 10h that reads back the same code with a 10 ms interval. In
// CheckedSetThatNeverReadsBack a retryCount of 2 gives three "value mismatch" lines, with "retry
// count = 0" and "= 1" between them and no "= 2".
IpcVcpJob SetJob(std::int32_t value, std::int32_t retryCount) {
  IpcVcpJob job;
  job.operation = 1;
  job.vcpCode = 0x10;
  job.checkVcpCode = 0x10;
  job.value = value;
  job.check = 1;
  job.retryCount = retryCount;
  job.retryInterval = 10;
  return job;
}

// One log scenario: a name used for the test's name, an action on the world, the lines that must
// appear in order, and the lines that must appear nowhere.
struct LogCase {
  const char* name;
  std::function<void(World&)> run;
  // Line bodies that must appear in this order; one ending in "..." is matched by its start.
  std::vector<std::string> expected;
  // Matched with the same "..." prefix rule as expected, and checked against every line of the
  // log, not just those after the last match.
  std::vector<std::string> absent;
};

// Lets gtest show the case's name instead of dumping the struct's bytes.
void PrintTo(const LogCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class MonitorPortLogTest : public ::testing::TestWithParam<LogCase> {
 protected:
  void SetUp() override {
    // Closes any logger an earlier case left open, so that each case writes to its own file in its
    // own temp directory. The log prefix times come from mLogClock, which stays apart from the
    // world's clock that the port's throttle uses.
    Logger::Close();
    Logger::OpenIn(mTemp.Path(), "Portwarden", mLogClock);
    ASSERT_TRUE(Logger::IsOpen());
    // One monitor whose model name ends in blanks; its physical monitor is handle 100.
    mWorld.system.Add(1, L"LMR5017", Edid("ZD5017  ", "A1"));
    // The whole capability string that CapabilityLengthRetries expects after its retries.
    mWorld.Device().capabilities = "(vcp(10 12))";
    // Each entry is a value and a maximum. Reading 12h gives the logged "value = 0x0046 , maximum
    // = 0x0064". The value 0x32 held at 10h is what an ignored write leaves to be read back as
    // "got 0x0032".
    mWorld.Device().vcp[0x10] = {0x32, 0x64};
    mWorld.Device().vcp[0x12] = {0x46, 0x64};
  }
  // Closing here flushes the file and frees the logger for the next case's SetUp.
  void TearDown() override { Logger::Close(); }

  // The text of every line after its "[time][PID:p][TID:t] " prefix.
  std::vector<std::string> Bodies() const {
    // Reads back the whole file that this case's logger wrote.
    std::ifstream in(Logger::FilePath());
    std::vector<std::string> bodies;
    for (std::string line; std::getline(in, line);) {
      // Searches for "] " only after "][TID:", so brackets inside the body are not taken for the
      // prefix's end. For example, "[t][PID:4][TID:9] [MonitorPort UpdateList]" gives the body
      // "[MonitorPort UpdateList]". If "][TID:" is missing, the outer find starts at npos and
      // returns npos, and the line is kept with a "<no prefix> " mark so that it matches nothing.
      const std::size_t kAt = line.find("] ", line.find("][TID:"));
      bodies.push_back(kAt == std::string::npos ? "<no prefix> " + line : line.substr(kAt + 2));
    }
    return bodies;
  }

  testsupport::TempDir mTemp;
  platform::FakeClock mLogClock;
  World mWorld;
};

// An expected line ending in "..." matches any body that starts with the text before the dots, and
// "..." alone matches every body. Any other expected line must match exactly. If the body is
// shorter than the prefix, the compare sees differing lengths and returns false.
bool LineMatches(const std::string& kBody, const std::string& kExpected) {
  const std::string kDots = "...";
  if (kExpected.size() >= kDots.size() &&
      kExpected.compare(kExpected.size() - kDots.size(), kDots.size(), kDots) == 0) {
    return kBody.compare(0, kExpected.size() - kDots.size(), kExpected, 0,
                         kExpected.size() - kDots.size()) == 0;
  }
  return kBody == kExpected;
}

TEST_P(MonitorPortLogTest, WritesTheLinesOfTheOperation) {
  const LogCase& kCase = GetParam();
  kCase.run(mWorld);
  const std::vector<std::string> kBodies = Bodies();
  std::string all;
  // The whole log, indented, goes into the failure message so that a missing line can be seen in
  // context.
  for (const std::string& kBody : kBodies) all += "  " + kBody + "\n";
  std::size_t next = 0;
  for (const std::string& kExpected : kCase.expected) {
    while (next < kBodies.size() && !LineMatches(kBodies[next], kExpected)) ++next;
    // ASSERT stops the case at the first line it cannot find, because later lines can no longer be
    // placed in order.
    ASSERT_LT(next, kBodies.size()) << "missing, or out of order: " << kExpected << "\nlog:\n" << all;
    ++next;
  }
  for (const std::string& kAbsent : kCase.absent) {
    for (const std::string& kBody : kBodies) EXPECT_FALSE(LineMatches(kBody, kAbsent)) << kBody;
  }
}

// The prefix of every line from EDID enumeration, shared by several cases' expected lists.
const std::string kEnum = "[MonitorPort EnumDisplayDevicesEDID]";

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorPortLogTest,
    ::testing::Values(
        LogCase{"ListBuild",
                [](World& w) { w.Port(); },
                {"[MonitorPort UpdateList]", kEnum, kEnum + " path count = 1", kEnum + " mode count = 2",
                 kEnum + " src.viewGdiDeviceName = \\\\.\\DISPLAY1 , tgt.monitorDevicePath = "
                         "\\\\?\\DISPLAY#LMR5017#5&1#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7} , "
                         "tgt.monitorFriendlyDeviceName =  , tgt.outputTechnology = 10",
                 kEnum + " reg base = SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\LMR5017\\5&1\\Device Parameters",
                 kEnum + " EDID data = 00 FF FF FF FF FF FF 00 ...",
                 kEnum + " before trimming, model name = \"ZD5017  \" , sn = \"A1\"",
                 kEnum + " EnumDisplayDevicesW, monitor.DeviceName = \\\\.\\DISPLAY1\\Monitor0 , "
                         "monitor.DeviceString = Generic PnP Monitor",
                 kEnum + " display matched, monitor.DeviceName = \\\\.\\DISPLAY1\\Monitor0 , "
                         "monitor.DeviceString = Generic PnP Monitor , path index = 0",
                 "[MonitorPort UpdateList] video_port_info.monitor_count = 1",
                 "[MonitorPort UpdateList] matched, device name = \\\\.\\DISPLAY1 , path index = 0"},
                {kEnum + " model name empty, use...", "[MonitorPort UpdateList] Last call is within..."}},
        LogCase{"ThrottledRebuild",
                [](World& w) {
                  w.Port();
                  // 200 ms is inside the 500 ms window, so the second UpdateList is turned away
                  // and logs "Last call is within 500 ms, return".
                  w.clock.Advance(std::chrono::milliseconds(200));
                  w.Port().UpdateList();
                },
                {"[MonitorPort UpdateList]", "[MonitorPort UpdateList] Last call is within 500 ms, return"},
                {}},
        LogCase{"RegistryKeyMissingAndNothingFound",
                [](World& w) {
                  // With no registry keys, the first build cannot open the key and falls back. It
                  // logs an empty EDID and empty names, and then uses "Generic PnP Monitor" for
                  // the model.
                  w.system.registry.clear();
                  w.Port();
                },
                {kEnum + " RegOpenKeyExW failed, retry with EDIDCapturerWin", kEnum + " EDID data = ",
                 kEnum + " before trimming, model name = \"\" , sn = \"\"",
                 kEnum + " model name empty, use Generic PnP Monitor"},
                {}},
        LogCase{"RegistryValueOfAnotherType",
                [](World& w) {
                  // The key still opens, but the EDID value now has a different type, so the
                  // registry read fails after the open. That is why the RegOpenKeyExW line is
                  // listed as absent. operator[] adds an EDID entry to any key that lacks one.
                  for (auto& key : w.system.registry) key.second[L"EDID"].type = 1;
                  w.Port();
                },
                {kEnum + " Read EDID from registry failed, retry with EDIDCapturerWin"},
                {kEnum + " RegOpenKeyExW failed..."}},
        LogCase{"MatchAndHandleLookups",
                [](World& w) {
                  w.Port().GetDisplayEDID();
                  // Serial A1 is found at index 0, serial "nope" gives an empty device name, and
                  // index 5 is out of range with only one monitor listed.
                  w.Port().GetMatchIndex(L"ZD5017", L"A1");
                  w.Port().GetMatchDeviceName(L"ZD5017", L"nope");
                  w.Port().GetHandleByIndex(5);
                },
                {"[MonitorPort GetDisplayEDID]", "[MonitorPort GetMatchIndex] model name = ZD5017 , sn = A1",
                 "[MonitorPort GetMatchIndex] index = 0",
                 "[MonitorPort GetMatchDeviceName] model name = ZD5017 , sn = nope",
                 "[MonitorPort GetMatchDeviceName] device name = ",
                 "[MonitorPort GetHandleByIndex] index = 5", "[MonitorPort GetHandleByIndex] index out of range"},
                {}},
        LogCase{"CapabilityLengthRetries",
                [](World& w) {
                  w.Device().lengthFailures = 2;
                  std::string text;
                  w.Port().GetCapabilityString(Display(L"A1"), &text);
                },
                {"[MonitorPort GetCapabilityString]", "[MonitorPort GetHandleByIndex] index = 0",
                 "[MonitorPort GetCapabilityString] call GetCapabilitiesStringLength, retry_count = 1",
                 "[MonitorPort GetCapabilityString] call GetCapabilitiesStringLength, retry_count = 2",
                 "[MonitorPort GetCapabilityString] capability string = (vcp(10 12))"},
                {"[MonitorPort GetCapabilityString] call GetCapabilitiesStringLength, retry_count = 3"}},
        LogCase{"CapabilityFailures",
                [](World& w) {
                  std::string text;
                  // An unknown serial stops before any DDC call. After that, failing the
                  // capabilities request logs its status code.
                  w.Port().GetCapabilityString(Display(L"nope"), &text);
                  w.Device().capabilitiesFail = true;
                  w.Port().GetCapabilityString(Display(L"A1"), &text);
                },
                {"[MonitorPort GetCapabilityString] m_n_err_target_display_not_exist",
                 "[MonitorPort GetCapabilityString] CapabilitiesRequestAndCapabilitiesReply failed, status code = "
                 "3223725442"},
                {}},
        LogCase{"VcpGet",
                [](World& w) {
                  // The job's operation is left at its default, which these lines log as "Get
                  // VCP". The one queued read failure makes the second call fail, and the third
                  // call never reaches the device.
                  IpcVcpJob job;
                  job.vcpCode = 0x12;
                  w.Port().ProcessVCP(job, Display(L"A1"));
                  w.Device().readFailures = 1;
                  w.Port().ProcessVCP(job, Display(L"A1"));
                  w.Port().ProcessVCP(job, Display(L"nope"));
                },
                {"[MonitorPort ProcessVCP] Get VCP, vcp code = 12h",
                 "[MonitorPort ProcessVCP] value = 0x0046 , maximum = 0x0064",
                 "[MonitorPort ProcessVCP] GetVCPFeatureAndVCPFeatureReply failed, m_n_err_command_fail",
                 "[MonitorPort ProcessVCP] m_n_err_target_display_not_exist"},
                {}},
        LogCase{"CheckedSetThatNeverReadsBack",
                [](World& w) {
                  // The device keeps 0x32 however often 0x50 is written, so every checked
                  // read-back mismatches until the retries run out.
                  w.Device().ignoreWrites = true;
                  IpcVcpJob job = SetJob(0x50, 2);
                  w.Port().ProcessVCP(job, Display(L"A1"));
                },
                {"[MonitorPort ProcessVCP] Set VCP, vcp code = 10h , value = 0x0050 , check = true , "
                 "retry interval = 10 , retry count = 2 , check vcp code = 10h",
                 "[MonitorPort ProcessVCP] value mismatch, got 0x0032 instead",
                 "[MonitorPort ProcessVCP] retry count = 0",
                 "[MonitorPort ProcessVCP] value mismatch, got 0x0032 instead",
                 "[MonitorPort ProcessVCP] retry count = 1",
                 "[MonitorPort ProcessVCP] value mismatch, got 0x0032 instead"},
                {"[MonitorPort ProcessVCP] retry count = 2"}},
        LogCase{"CheckedSetWhoseWriteThenReadFail",
                [](World& w) {
                  // The unchecked job fails on its write and does not read, so the queued read
                  // failure is still there for the checked job. That job fails its write, logs
                  // "retry count = 0", writes again, and then fails the read-back. With a
                  // retryCount of 1 no second retry line follows.
                  w.Device().writeFailures = 1;
                  w.Device().readFailures = 1;
                  IpcVcpJob job = SetJob(0x50, 1);
                  job.check = 0;
                  w.Port().ProcessVCP(job, Display(L"A1"));
                  job.check = 1;
                  w.Device().writeFailures = 1;
                  w.Port().ProcessVCP(job, Display(L"A1"));
                },
                {"[MonitorPort ProcessVCP] Set VCP, vcp code = 10h , value = 0x0050 , check = false...",
                 "[MonitorPort ProcessVCP] SetVCPFeature failed",
                 "[MonitorPort ProcessVCP] Set VCP, vcp code = 10h , value = 0x0050 , check = true...",
                 "[MonitorPort ProcessVCP] SetVCPFeature failed", "[MonitorPort ProcessVCP] retry count = 0",
                 "[MonitorPort ProcessVCP] GetVCPFeatureAndVCPFeatureReply failed"},
                {"[MonitorPort ProcessVCP] retry count = 1"}},
        LogCase{"Rotation",
                [](World& w) {
                  std::int32_t angle = 0;
                  // Sets the orientation for adapter 1 to 3, which GetMonitorRotation then reports
                  // as "angle = 3". The read and change faults that follow are turned on in order,
                  // so each failure line comes from its own call.
                  w.system.settings[FakeDisplaySystem::Adapter(1)].orientation = 3;
                  w.Port().GetMonitorRotation(Display(L"A1"), &angle);
                  w.Port().GetMonitorRotation(Display(L"nope"), &angle);
                  w.Port().SetMonitorRotation(1, Display(L"nope"));
                  w.system.settingsChangeFails = true;
                  w.Port().SetMonitorRotation(1, Display(L"A1"));
                  w.system.settingsReadFails = true;
                  w.Port().GetMonitorRotation(Display(L"A1"), &angle);
                  w.Port().SetMonitorRotation(1, Display(L"A1"));
                },
                {"[MonitorPort GetMonitorRotation]",
                 "[MonitorPort GetMatchDeviceName] device name = \\\\.\\DISPLAY1",
                 "[MonitorPort GetMonitorRotation] angle = 3",
                 "[MonitorPort GetMonitorRotation] m_n_err_target_display_not_exist",
                 "[MonitorPort SetMonitorRotation]",
                 "[MonitorPort SetMonitorRotation] m_n_err_target_display_not_exist",
                 "[MonitorPort SetMonitorRotation] ChangeDisplaySettingsEx fail",
                 "[MonitorPort GetMonitorRotation] EnumDisplaySettings failed",
                 "[MonitorPort SetMonitorRotation] EnumDisplaySettings failed"},
                {}},
        LogCase{"Brightness",
                [](World& w) {
                  w.Port().SetMonitorBrightness(50, Display(L"nope"));
                  // First an unknown display, then a failing panel request that logs status 1, and
                  // then no panel at all, where opening "\\.\LCD" fails with status 2.
                  w.system.panelRequestFails = true;
                  w.Port().SetMonitorBrightness(50, Display(L"A1"));
                  w.system.panelPresent = false;
                  w.Port().SetMonitorBrightness(50, Display(L"A1"));
                },
                {"[MonitorPort SetMonitorBrightness]",
                 "[MonitorPort SetMonitorBrightness] m_n_err_target_display_not_exist",
                 "[MonitorPort SetMonitorBrightness] DeviceIoControl failed, status code = 1",
                 "[MonitorPort SetMonitorBrightness] CreateFile \"\\\\.\\LCD\" failed, status code = 2"},
                {}},
        LogCase{"Procedures",
                [](World& w) {
                  // Procedure 2 takes an empty request, and procedure 3 takes only the id.
                  // Procedures 4 to 8 take the display request plus their own fields: a presence
                  // flag and a default job for 5, an angle of 2 for 7, and a brightness of 80 for
                  // 8.
                  w.Call(2, platform::WireWriter());
                  platform::WireWriter all;
                  all.WriteI32(3);
                  w.Call(3, all);
                  w.Call(4, DisplayRequest(u"A1"));
                  platform::WireWriter vcp = DisplayRequest(u"A1");
                  vcp.WritePresence(true);
                  vcp.WriteRecord(IpcVcpJob{});
                  w.Call(5, vcp);
                  w.Call(6, DisplayRequest(u"A1"));
                  platform::WireWriter rotate = DisplayRequest(u"A1");
                  rotate.WriteI32(2);
                  w.Call(7, rotate);
                  platform::WireWriter brightness = DisplayRequest(u"A1");
                  brightness.WriteI32(80);
                  w.Call(8, brightness);
                },
                {"[IpcUpdateDisplay]", "[IpcGetAllDisplayEDID] id = 3",
                 "[IpcGetAllDisplayEDID] 0 : model name = ZD5017 , sn = A1 , EDID size = 128",
                 "[IpcGetCapabilityString] id = 3 , model name = ZD5017 , sn = A1",
                 "[IpcProcessVCP] id = 3 , model name = ZD5017 , sn = A1",
                 "[IpcGetMonitorRotationByOSApi] id = 3 , model name = ZD5017 , sn = A1",
                 "[IpcSetMonitorRotationByOSApi] id = 3 , model name = ZD5017 , sn = A1 , angle = 2",
                 "[IpcSetMonitorBrightnessByOSApi] id = 3 , model name = ZD5017 , sn = A1 , brightness = 80"},
                {}}),
    [](const ::testing::TestParamInfo<LogCase>& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
