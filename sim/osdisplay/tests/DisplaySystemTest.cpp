/*
 * Exercises DisplaySystem against a desk file that each test writes afresh. It covers active
 * paths, monitor devices, the registry's keys and values, display monitors with their
 * physical-monitor handles, DDC/CI capability and VCP transfers, fault switches, display settings
 * and the panel's brightness control. The fixture's Write saves the standard desk after a test's
 * adjustment, and mSystem names that file, so a Write in mid-test changes what the next call sees.
 * Physical collects one display's physical monitors, and tests destroy every handle they take,
 * because the live-handle count is process-wide.
 */
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "osdisplay/DisplaySystem.h"
#include "text/TextConvert.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace osdisplay;
using simdesk::Desk;
using simdesk::DeskBuilder;
using simdesk::DeskFile;
using simdesk::DeskMonitor;

// The trailing backslash lets tests append the hardware id and instance directly.
const std::wstring kEnumKey = L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\";

// Display 1: "a". Display 2: "b" and "c" (one display monitor, two physical monitors) and
// the inactive "d". "h" sits behind a hub only.
class DisplaySystemTest : public ::testing::Test {
 protected:
  // Every test starts from the unadjusted desk, so a test's own Write replaces an existing file.
  void SetUp() override { Write([](Desk&) {}); }

  // Builds the fixed desk, then lets kAdjust edit it before writing, so a test can flip switches
  // on the standard layout. "d" is made inactive through monitors.back() right after it is added,
  // and the journal is written beside the desk.
  void Write(const std::function<void(Desk&)>& kAdjust) {
    DeskBuilder builder;
    DeskMonitor& a = builder.AddMonitor("a", "LMR", "ZD5017", "A1", 0x5017);
    a.vcp[0x10] = {50, 100, false};
    // CapabilitiesAndVcpReachTheDesk expects this entry to read back as 42 << 8.
    a.vcp[0xC9] = {DeskMonitor::FirmwareLevelValue(42), 0xFFFF, false};
    // Thirty-four characters long, so GetCapabilitiesStringLength must report 35 with the NUL.
    a.capabilities = "(prot(monitor)type(lcd)vcp(10 C9))";
    a.resolutionX = 1920;
    a.resolutionY = 1080;
    DeskMonitor& b = builder.AddMonitor("b", "LMR", "ZE5391", "B2", 0x5391);
    b.display = 2;
    b.description = "LMR ZE5391";
    // The EDID value's type becomes a string, yet the registry test still expects its 128 bytes.
    b.registryType = kRegistryString;
    DeskMonitor& c = builder.AddMonitor("c", "OTH", "Office 24", "C3", 0x0024);
    c.display = 2;
    // With no registry keys, c's Enum key is missing, which the registry test checks.
    c.registryKey = false;
    builder.AddMonitor("d", "OTH", "Spare", "D4").display = 2;
    builder.GetDesk().monitors.back().active = false;
    builder.AddMonitor("h", "LMR", "ZD4831", "H5").videoPort = false;
    builder.GetDesk().panel.present = true;
    builder.Journal("desk.journal");
    kAdjust(builder.GetDesk());
    ASSERT_TRUE(builder.Write(mFolder.File("desk.json")));
  }

  // Reads the file directly, to check what the calls stored in the desk itself.
  Desk Load() const {
    Desk desk;
    EXPECT_TRUE(DeskFile(mFolder.File("desk.json")).Load(desk, nullptr));
    return desk;
  }

  // The physical monitors of the display monitor of \\.\DISPLAYn.
  std::vector<PhysicalMonitor> Physical(int display) const {
    // Returns an empty vector when no display monitor has that device name. The handles returned
    // are new, and the caller must destroy them.
    std::vector<DisplayMonitorInfo> monitors;
    EXPECT_TRUE(mSystem.EnumDisplayMonitors(monitors));
    for (const auto& kInfo : monitors) {
      if (kInfo.deviceName != L"\\\\.\\DISPLAY" + std::to_wstring(display)) continue;
      uint32_t count = 0;
      EXPECT_TRUE(mSystem.GetNumberOfPhysicalMonitors(kInfo.handle, count));
      // Sized by the current count, because GetPhysicalMonitors refuses any other count.
      std::vector<PhysicalMonitor> result(count);
      EXPECT_TRUE(mSystem.GetPhysicalMonitors(kInfo.handle, count, result.data()));
      return result;
    }
    return {};
  }

  testsupport::TempDir mFolder;
  // Declared after mFolder, since members initialize in declaration order and the folder must
  // exist before its file path is taken.
  DisplaySystem mSystem{mFolder.File("desk.json")};
};

TEST_F(DisplaySystemTest, ActivePathsAndMonitorDevices) {
  std::vector<DisplayPath> paths;
  uint32_t modes = 0;
  ASSERT_TRUE(mSystem.QueryActivePaths(paths, modes));
  // There are three active paths: a on display 1, and b and c on display 2. The inactive d and the
  // port-less h add none, and two modes per path make 6.
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(modes, 6u);
  EXPECT_EQ(paths[0].sourceDeviceName, L"\\\\.\\DISPLAY1");
  EXPECT_EQ(paths[0].targetFriendlyName, L"ZD5017");
  // The expected hardware id pairs the maker "LMR" with the 0x5017 passed to AddMonitor.
  EXPECT_EQ(paths[0].monitorDevicePath.rfind(L"\\\\?\\DISPLAY#LMR5017#", 0), 0u);
  EXPECT_EQ(paths[1].sourceDeviceName, L"\\\\.\\DISPLAY2");
  EXPECT_EQ(paths[2].sourceDeviceName, L"\\\\.\\DISPLAY2");

  MonitorDevice device;
  std::vector<std::wstring> names;
  // Loops until the call fails past the last device. At i == 1 the device is c, the second active
  // monitor of display 2, whose path is paths[2].
  for (uint32_t i = 0; mSystem.EnumMonitorDevices(L"\\\\.\\DISPLAY2", i, true, device); ++i) {
    names.push_back(device.deviceName + L"|" + device.deviceString + L"|" +
                    std::to_wstring(device.stateFlags & kDeviceActive));
    if (i == 1) {
      EXPECT_EQ(device.deviceId, paths[2].monitorDevicePath);
    }
  }
  // The failing call that ended the loop is what leaves kErrorFileNotFound.
  EXPECT_EQ(DisplaySystem::LastError(), kErrorFileNotFound);
  // b shows its own description while c and d show the default text. The inactive d is still
  // listed as Monitor2, with its active bit 0.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"\\\\.\\DISPLAY2\\Monitor0|LMR ZE5391|1",
                                              L"\\\\.\\DISPLAY2\\Monitor1|Generic PnP Monitor|1",
                                              L"\\\\.\\DISPLAY2\\Monitor2|Generic PnP Monitor|0"}));
  // The lowercase "display1" still matches. Without interface names, the id ends in a's desk
  // index, 0000.
  ASSERT_TRUE(mSystem.EnumMonitorDevices(L"\\\\.\\display1", 0, false, device));
  EXPECT_EQ(device.deviceId, L"MONITOR\\LMR5017\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0000");
  // Display 9 drives nothing, so index 0 is already past the end.
  EXPECT_FALSE(mSystem.EnumMonitorDevices(L"\\\\.\\DISPLAY9", 0, false, device));
}

// Splits a device path at '#' the way the display list does.
std::vector<std::wstring> Parts(std::wstring path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t hash = std::min(path.find(L'#', start), path.size());
    if (hash > start) parts.push_back(path.substr(start, hash - start));
    start = hash + 1;
  }
  return parts;
}

TEST_F(DisplaySystemTest, RegistryHoldsEachMonitorsEdidAndDriver) {
  std::vector<DisplayPath> paths;
  uint32_t modes = 0;
  ASSERT_TRUE(mSystem.QueryActivePaths(paths, modes));
  const Desk desk = Load();
  std::vector<std::wstring> keys;
  for (const DisplayPath& kPath : paths) {
    const std::vector<std::wstring> parts = Parts(kPath.monitorDevicePath);
    ASSERT_GE(parts.size(), 3u);
    // parts[1] and parts[2] are the hardware id and the instance, which together name the
    // monitor's Enum key.
    keys.push_back(kEnumKey + parts[1] + L"\\" + parts[2]);
  }
  RegistryValue value;
  // The lowercase value name "edid" still finds the EDID value.
  ASSERT_TRUE(mSystem.RegistryQueryValue(keys[0] + L"\\Device Parameters", L"edid", value));
  EXPECT_EQ(value.type, kRegistryBinary);
  EXPECT_EQ(value.data, desk.monitors[0].edid);
  ASSERT_TRUE(mSystem.RegistryQueryValue(keys[0], L"Driver", value));
  // Text stops at the first NUL, and the suffix is a's desk index in four digits.
  EXPECT_EQ(value.Text(), L"{4d36e96e-e325-11ce-bfc1-08002be10318}\\0000");

  ASSERT_TRUE(mSystem.RegistryQueryValue(keys[1] + L"\\DEVICE PARAMETERS", L"EDID", value));
  EXPECT_EQ(value.type, kRegistryString);
  // Only the type changed: the value still holds 128 bytes.
  EXPECT_EQ(value.data.size(), 128u);

  // keys[2] belongs to c, whose keys the desk removed, so both the key and its value are missing.
  EXPECT_FALSE(mSystem.RegistryKeyExists(keys[2]));
  EXPECT_FALSE(mSystem.RegistryQueryValue(keys[2] + L"\\Device Parameters", L"EDID", value));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorFileNotFound);
  EXPECT_FALSE(mSystem.RegistryQueryValue(keys[0], L"Nothing", value));

  std::vector<std::wstring> subkeys;
  // The hardware-id key has exactly one subkey, the instance named in b's device path.
  ASSERT_TRUE(mSystem.RegistryEnumSubkeys(kEnumKey + L"LMR5391", subkeys));
  EXPECT_EQ(subkeys, (std::vector<std::wstring>{Parts(paths[1].monitorDevicePath)[2]}));
  // A trailing backslash on the key name is accepted.
  ASSERT_TRUE(mSystem.RegistryEnumSubkeys(keys[0] + L"\\", subkeys));
  EXPECT_EQ(subkeys, (std::vector<std::wstring>{L"Device Parameters"}));
  ASSERT_TRUE(mSystem.RegistryEnumSubkeys(L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY", subkeys));
  // Only monitors with keys appear: a, b and the inactive d, which must be OTH0000. c's keys are
  // removed, and h belongs to no display.
  EXPECT_EQ(subkeys, (std::vector<std::wstring>{L"LMR5017", L"LMR5391", L"OTH0000"}));
  // This is c's hardware-id key, which the desk removed.
  EXPECT_FALSE(mSystem.RegistryEnumSubkeys(kEnumKey + L"OTH0024", subkeys));
}

TEST_F(DisplaySystemTest, RegistryEdidCanBeReplaced) {
  Write([](Desk& desk) {
    // registryEdidGiven makes registryEdid replace the bytes of the registry's EDID value, while
    // the desk's own EDID stays as it is.
    desk.monitors[0].registryEdidGiven = true;
    desk.monitors[0].registryEdid.assign(100, 0xAB);
  });
  std::vector<std::wstring> subkeys;
  // The hardware id is unchanged, so the key is found under the same name.
  ASSERT_TRUE(mSystem.RegistryEnumSubkeys(kEnumKey + L"LMR5017", subkeys));
  ASSERT_EQ(subkeys.size(), 1u);
  RegistryValue value;
  ASSERT_TRUE(mSystem.RegistryQueryValue(kEnumKey + L"LMR5017\\" + subkeys[0] + L"\\Device Parameters",
                                         L"EDID", value));
  EXPECT_EQ(value.data, std::vector<uint8_t>(100, 0xAB));
}

TEST_F(DisplaySystemTest, PathNameQueriesAndMonitorDevicesFailPerMonitor) {
  Write([](Desk& desk) {
    desk.monitors[0].faults.sourceNameFails = true;
    desk.monitors[1].faults.targetNameFails = true;
    // Hiding b removes it from display 2's monitor devices, so c becomes Monitor0, while the path
    // list still has three entries.
    desk.monitors[1].faults.deviceHidden = true;
  });
  std::vector<DisplayPath> paths;
  uint32_t modes = 0;
  ASSERT_TRUE(mSystem.QueryActivePaths(paths, modes));
  ASSERT_EQ(paths.size(), 3u);
  // A failed source-name query clears only its own flag and fields, and the same path's target
  // query still succeeds.
  EXPECT_FALSE(paths[0].sourceNameRead);
  EXPECT_TRUE(paths[0].sourceDeviceName.empty());
  EXPECT_TRUE(paths[0].targetNameRead);
  EXPECT_TRUE(paths[1].sourceNameRead);
  EXPECT_FALSE(paths[1].targetNameRead);
  // The device path is one of the target query's fields, so it is empty when that query fails.
  EXPECT_TRUE(paths[1].monitorDevicePath.empty());
  MonitorDevice device;
  ASSERT_TRUE(mSystem.EnumMonitorDevices(L"\\\\.\\DISPLAY2", 0, true, device));
  EXPECT_EQ(device.deviceId, paths[2].monitorDevicePath);
  EXPECT_EQ(device.deviceName, L"\\\\.\\DISPLAY2\\Monitor0");
}

TEST_F(DisplaySystemTest, AReplacedDevicePathNamesTheRegistryKeys) {
  Write([](Desk& desk) { desk.monitors[0].devicePath = "DISPLAY#ABC0001#7&x&0&UID1#{guid}"; });
  std::vector<DisplayPath> paths;
  uint32_t modes = 0;
  ASSERT_TRUE(mSystem.QueryActivePaths(paths, modes));
  EXPECT_EQ(paths[0].monitorDevicePath, L"DISPLAY#ABC0001#7&x&0&UID1#{guid}");
  MonitorDevice device;
  ASSERT_TRUE(mSystem.EnumMonitorDevices(L"\\\\.\\DISPLAY1", 0, true, device));
  EXPECT_EQ(device.deviceId, paths[0].monitorDevicePath);
  ASSERT_TRUE(mSystem.EnumMonitorDevices(L"\\\\.\\DISPLAY1", 0, false, device));
  // The device index 0000 still comes from a's desk position; only the hardware id follows the
  // replaced path.
  EXPECT_EQ(device.deviceId, L"MONITOR\\ABC0001\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0000");
  RegistryValue value;
  ASSERT_TRUE(mSystem.RegistryQueryValue(kEnumKey + L"ABC0001\\7&x&0&UID1\\Device Parameters", L"EDID", value));
  EXPECT_EQ(value.data, Load().monitors[0].edid);
}

TEST_F(DisplaySystemTest, PhysicalMonitorHandlesAreNewPerCallAndReleasedOnce) {
  std::vector<DisplayMonitorInfo> monitors;
  ASSERT_TRUE(mSystem.EnumDisplayMonitors(monitors));
  // Display 1 holds a, and display 2 holds b and c together as one display monitor.
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_TRUE(monitors[0].primary);
  // Display 2's left edge equals a's width of 1920.
  EXPECT_EQ(monitors[1].left, 1920);
  PhysicalMonitor one[1];
  // Display 2 has two physical monitors, so a count of 1 is refused.
  EXPECT_FALSE(mSystem.GetPhysicalMonitors(monitors[1].handle, 1, one));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorInvalidParameter);

  // The count is process-wide, so the test compares it with a baseline rather than zero.
  const size_t before = DisplaySystem::LivePhysicalMonitorCount();
  const std::vector<PhysicalMonitor> first = Physical(2);
  // Two calls for one display hand out four distinct live handles.
  const std::vector<PhysicalMonitor> second = Physical(2);
  ASSERT_EQ(first.size(), 2u);
  // The fixed field holds b's desk description in UTF-16.
  EXPECT_EQ(platform::Utf16FromField(first[0].description, 128), u"LMR ZE5391");
  EXPECT_NE(first[0].handle, first[1].handle);
  EXPECT_NE(first[0].handle, second[0].handle);
  EXPECT_EQ(DisplaySystem::LivePhysicalMonitorCount(), before + 4);
  for (const auto& kMonitor : first) EXPECT_TRUE(mSystem.DestroyPhysicalMonitor(kMonitor.handle));
  // Destroying the same handle a second time fails.
  EXPECT_FALSE(mSystem.DestroyPhysicalMonitor(first[0].handle));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorInvalidHandle);
  uint32_t current = 0, maximum = 0;
  // A destroyed handle is refused by DDC/CI calls as well.
  EXPECT_FALSE(mSystem.GetVCPFeatureAndVCPFeatureReply(first[1].handle, 0x10, nullptr, current, maximum));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorInvalidHandle);
  for (const auto& kMonitor : second) EXPECT_TRUE(mSystem.DestroyPhysicalMonitor(kMonitor.handle));
  // Destroying the second call's two handles brings the count back to the baseline.
  EXPECT_EQ(DisplaySystem::LivePhysicalMonitorCount(), before);
}

TEST_F(DisplaySystemTest, CapabilitiesAndVcpReachTheDesk) {
  const PhysicalMonitor monitor = Physical(1).at(0);
  uint32_t length = 0;
  ASSERT_TRUE(mSystem.GetCapabilitiesStringLength(monitor.handle, length));
  EXPECT_EQ(length, 35u);
  // The buffer is one byte longer than length and filled with 'x', so EXPECT_STREQ passes only if
  // the call wrote the NUL itself.
  std::vector<char> buffer(length + 1, 'x');
  ASSERT_TRUE(mSystem.CapabilitiesRequestAndCapabilitiesReply(monitor.handle, buffer.data(), length));
  EXPECT_STREQ(buffer.data(), "(prot(monitor)type(lcd)vcp(10 C9))");
  char small[6];
  // A 6-byte buffer receives the first 5 characters and the NUL.
  ASSERT_TRUE(mSystem.CapabilitiesRequestAndCapabilitiesReply(monitor.handle, small, sizeof(small)));
  EXPECT_STREQ(small, "(prot");
  // A zero length leaves no room even for the NUL, so the call fails.
  EXPECT_FALSE(mSystem.CapabilitiesRequestAndCapabilitiesReply(monitor.handle, small, 0));

  VcpCodeType type = VcpCodeType::Momentary;
  uint32_t current = 0, maximum = 0;
  ASSERT_TRUE(mSystem.SetVCPFeature(monitor.handle, 0x10, 80));
  ASSERT_TRUE(mSystem.GetVCPFeatureAndVCPFeatureReply(monitor.handle, 0x10, &type, current, maximum));
  EXPECT_EQ(type, VcpCodeType::SetParameter);
  EXPECT_EQ(current, 80u);
  EXPECT_EQ(maximum, 100u);
  ASSERT_TRUE(mSystem.GetVCPFeatureAndVCPFeatureReply(monitor.handle, 0xC9, nullptr, current, maximum));
  // The desk entry built by FirmwareLevelValue(42) reads back as 42 shifted left by 8.
  EXPECT_EQ(current, 42u << 8);
  // a's VCP table has no 0x60 entry, so the set fails with kErrorNotSupported.
  EXPECT_FALSE(mSystem.SetVCPFeature(monitor.handle, 0x60, 1));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorNotSupported);
  // The value reached the desk file, not just this object.
  EXPECT_EQ(Load().monitors[0].vcp.at(0x10).current, 80u);
  const std::vector<std::string> journal =
      DeskFile::ReadJournal(mFolder.File("desk.journal"));
  // The journal records each set with its monitor, code, value and outcome.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "vcp-set a 0x10 80 -> ok"), journal.end());
  EXPECT_TRUE(mSystem.DestroyPhysicalMonitor(monitor.handle));
}

// Each monitor switch, the call it hits and the error the call reports.
struct SwitchCase {
  // Printed by PrintTo and used as the instance's test-name suffix.
  const char* name;
  std::function<void(DeskMonitor&)> set;
  std::function<bool(const DisplaySystem&, PhysicalMonitorHandle)> call;
  uint32_t error;
};

// Lets gtest show a failing case by its name instead of its raw bytes.
void PrintTo(const SwitchCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

bool GetVcp(const DisplaySystem& kSystem, PhysicalMonitorHandle handle) {
  uint32_t current = 0, maximum = 0;
  return kSystem.GetVCPFeatureAndVCPFeatureReply(handle, 0x10, nullptr, current, maximum);
}
bool SetVcp(const DisplaySystem& kSystem, PhysicalMonitorHandle handle) {
  return kSystem.SetVCPFeature(handle, 0x10, 1);
}
bool CapLength(const DisplaySystem& kSystem, PhysicalMonitorHandle handle) {
  uint32_t length = 0;
  return kSystem.GetCapabilitiesStringLength(handle, length);
}
bool CapString(const DisplaySystem& kSystem, PhysicalMonitorHandle handle) {
  // At 64 bytes the buffer is larger than a's 35-byte capability string, so only the fault can
  // make the call fail.
  char buffer[64];
  return kSystem.CapabilitiesRequestAndCapabilitiesReply(handle, buffer, sizeof(buffer));
}

class DisplaySystemSwitch : public DisplaySystemTest,
                            public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DisplaySystemSwitch, FailsWithItsError) {
  // The switch is set on a before the handle is taken, so enumerating the physical monitors still
  // works.
  Write([](Desk& desk) { GetParam().set(desk.monitors[0]); });
  const PhysicalMonitor monitor = Physical(1).at(0);
  EXPECT_FALSE(GetParam().call(mSystem, monitor.handle));
  EXPECT_EQ(DisplaySystem::LastError(), GetParam().error);
  EXPECT_TRUE(mSystem.DestroyPhysicalMonitor(monitor.handle));
}

// The final lambda names each instance after its case, so a failure shows which switch broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySystemSwitch,
    ::testing::Values(
        SwitchCase{"NoAnswerRead", [](DeskMonitor& m) { m.faults.noDdcAnswer = true; }, GetVcp, kErrorTimeout},
        SwitchCase{"NoAnswerCaps", [](DeskMonitor& m) { m.faults.noDdcAnswer = true; }, CapString, kErrorTimeout},
        SwitchCase{"BusyWrite", [](DeskMonitor& m) { m.faults.busy = true; }, SetVcp, kErrorBusy},
        SwitchCase{"CapLength", [](DeskMonitor& m) { m.faults.capLengthFailures = 1; }, CapLength, kErrorGenFailure},
        SwitchCase{"CapString", [](DeskMonitor& m) { m.faults.capStringFails = true; }, CapString, kErrorGenFailure},
        SwitchCase{"ReadFails", [](DeskMonitor& m) { m.faults.vcpReadFailures = 3; }, GetVcp, kErrorGenFailure},
        SwitchCase{"WriteFails", [](DeskMonitor& m) { m.faults.vcpWriteFailures = -1; }, SetVcp, kErrorGenFailure}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST_F(DisplaySystemTest, AMonitorUnpluggedAfterEnumerationTimesOut) {
  const PhysicalMonitor monitor = Physical(1).at(0);
  // Removing a after its handle was taken leaves the handle valid, so the read fails as a timeout
  // and destroying it still succeeds.
  Write([](Desk& desk) { desk.monitors.erase(desk.monitors.begin()); });
  EXPECT_FALSE(GetVcp(mSystem, monitor.handle));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorTimeout);
  EXPECT_TRUE(mSystem.DestroyPhysicalMonitor(monitor.handle));
}

TEST_F(DisplaySystemTest, DeskSwitchesFailTheirQueries) {
  Write([](Desk& desk) {
    // These desk-wide switches fail the path query and both physical-monitor calls, while
    // EnumDisplayMonitors still works.
    desk.faults.displayConfigFails = true;
    desk.faults.physicalMonitorsFail = true;
  });
  std::vector<DisplayPath> paths;
  uint32_t modes = 0;
  EXPECT_FALSE(mSystem.QueryActivePaths(paths, modes));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorGenFailure);
  std::vector<DisplayMonitorInfo> monitors;
  ASSERT_TRUE(mSystem.EnumDisplayMonitors(monitors));
  uint32_t count = 0;
  EXPECT_FALSE(mSystem.GetNumberOfPhysicalMonitors(monitors.at(0).handle, count));
  PhysicalMonitor monitor;
  EXPECT_FALSE(mSystem.GetPhysicalMonitors(monitors.at(0).handle, 1, &monitor));
  // A desk file that does not exist also fails the path query.
  EXPECT_FALSE(DisplaySystem(mFolder.File("none.json")).QueryActivePaths(paths, modes));
}

TEST_F(DisplaySystemTest, RotationSwapsTheSizeWhereTheCallerAsks) {
  DisplaySettings settings;
  // settings.size is still 0, so the call is refused with kErrorInvalidParameter.
  EXPECT_FALSE(mSystem.EnumDisplaySettings(L"\\\\.\\DISPLAY1", SettingsMode::Registry, settings));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorInvalidParameter);
  settings.size = sizeof(settings);
  ASSERT_TRUE(mSystem.EnumDisplaySettings(L"\\\\.\\DISPLAY1", SettingsMode::Registry, settings));
  EXPECT_EQ(settings.orientation, kOrientationDefault);
  EXPECT_EQ(settings.pelsWidth, 1920u);
  EXPECT_EQ(settings.displayFrequency, 60u);

  DisplaySettings change = settings;
  change.orientation = kOrientation90;
  // Rotation does not swap the size by itself: the caller swaps width and height and names both
  // fields along with orientation.
  std::swap(change.pelsWidth, change.pelsHeight);
  change.fields = kFieldOrientation | kFieldPelsWidth | kFieldPelsHeight;
  // 0x80 | 0x80000 | 0x100000 gives 0x180080.
  EXPECT_EQ(change.fields, 0x180080u);
  EXPECT_EQ(mSystem.ChangeDisplaySettingsEx(L"\\\\.\\DISPLAY1", change, kUpdateRegistry),
            kDisplayChangeSuccessful);
  DisplaySettings after;
  after.size = sizeof(after);
  ASSERT_TRUE(mSystem.EnumDisplaySettings(L"\\\\.\\DISPLAY1", SettingsMode::Current, after));
  EXPECT_EQ(after.orientation, kOrientation90);
  EXPECT_EQ(after.pelsWidth, 1080u);
  EXPECT_EQ(after.pelsHeight, 1920u);
  EXPECT_EQ(Load().monitors[0].edid.size(), 128u);

  // 4 is one past kOrientation270, the largest orientation value.
  change.orientation = 4;
  EXPECT_EQ(mSystem.ChangeDisplaySettingsEx(L"\\\\.\\DISPLAY1", change, 0), kDisplayChangeBadParam);
  change.orientation = 0;
  change.pelsWidth = 0;
  // With a valid orientation, the zero width gives kDisplayChangeBadMode instead.
  EXPECT_EQ(mSystem.ChangeDisplaySettingsEx(L"\\\\.\\DISPLAY1", change, 0), kDisplayChangeBadMode);
  change.pelsWidth = 800;
  // Display 7 does not exist, so the change reports kDisplayChangeBadParam and the read fails.
  EXPECT_EQ(mSystem.ChangeDisplaySettingsEx(L"\\\\.\\DISPLAY7", change, 0), kDisplayChangeBadParam);
  EXPECT_FALSE(mSystem.EnumDisplaySettings(L"\\\\.\\DISPLAY7", SettingsMode::Current, after));

  Write([](Desk& desk) {
    desk.faults.displaySettingsFail = true;
    desk.faults.changeDisplaySettingsFails = true;
  });
  EXPECT_FALSE(mSystem.EnumDisplaySettings(L"\\\\.\\DISPLAY1", SettingsMode::Registry, after));
  EXPECT_EQ(mSystem.ChangeDisplaySettingsEx(L"\\\\.\\DISPLAY1", change, 0), kDisplayChangeFailed);
  // The Write above rebuilt the desk with orientation 0, and the failed change left it that way.
  EXPECT_EQ(Load().monitors[0].orientation, 0);
}

TEST_F(DisplaySystemTest, PanelBrightnessGoesToTheDesk) {
  // Only the name \\.\LCD opens the panel.
  EXPECT_EQ(mSystem.OpenDevice(L"\\\\.\\PANEL"), kInvalidDevice);
  const DeviceHandle device = mSystem.OpenDevice(L"\\\\.\\LCD");
  ASSERT_NE(device, kInvalidDevice);
  const uint8_t input[3] = {0, 0xF4, 0xF4};
  // Any code other than kIoctlSetDisplayBrightness is refused with kErrorInvalidFunction.
  EXPECT_FALSE(mSystem.DeviceIoControl(device, 0x230498, input, 3, nullptr, 0, nullptr));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorInvalidFunction);
  // Two input bytes where three are required.
  EXPECT_FALSE(mSystem.DeviceIoControl(device, kIoctlSetDisplayBrightness, input, 2, nullptr, 0, nullptr));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorInvalidParameter);
  ASSERT_TRUE(mSystem.DeviceIoControl(device, kIoctlSetDisplayBrightness, input, 3, nullptr, 0, nullptr));
  // Input bytes 1 and 2 land in the desk as the AC and DC levels.
  EXPECT_EQ(Load().panel.ac, 0xF4);
  EXPECT_EQ(Load().panel.dc, 0xF4);

  Write([](Desk& desk) { desk.panel.ioctlFails = true; });
  // The handle opened before the rewrite is still accepted, so it is only the panel's fault that
  // makes this call fail.
  EXPECT_FALSE(mSystem.DeviceIoControl(device, kIoctlSetDisplayBrightness, input, 3, nullptr, 0, nullptr));
  EXPECT_EQ(DisplaySystem::LastError(), kErrorGenFailure);
  EXPECT_TRUE(mSystem.CloseDevice(device));
  // Closing the same handle a second time fails.
  EXPECT_FALSE(mSystem.CloseDevice(device));

  Write([](Desk& desk) { desk.panel.present = false; });
  EXPECT_EQ(mSystem.OpenDevice(L"\\\\.\\LCD"), kInvalidDevice);
  EXPECT_EQ(DisplaySystem::LastError(), kErrorFileNotFound);
}

TEST_F(DisplaySystemTest, WithoutAPathTheEnvironmentNamesTheDesk) {
  // Overwrites any ORBIS_SIM_DESK of the test process. A DisplaySystem built without a path reads
  // the variable at each call.
  setenv("ORBIS_SIM_DESK", mFolder.File("desk.json").c_str(), 1);
  std::vector<DisplayPath> paths;
  uint32_t modes = 0;
  EXPECT_TRUE(DisplaySystem().QueryActivePaths(paths, modes));
  EXPECT_EQ(paths.size(), 3u);
  unsetenv("ORBIS_SIM_DESK");
  // With the variable gone and no path, there is no desk, so the query fails.
  EXPECT_FALSE(DisplaySystem().QueryActivePaths(paths, modes));
}

}  // namespace
