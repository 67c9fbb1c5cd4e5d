/*
 * Tests MonitorPort's display list against FakeDisplaySystem, with one fake clock serving as both
 * time sources. The tests cover naming and matching of entries, the throttled rebuild, release of
 * physical-monitor handles, device-path splitting, path index counting, and the registry EDID read
 * with its fallback. Constructing a MonitorPort already builds the list once, as the enumerations
 * count of 1 right after construction shows. Tests therefore arrange the fake before constructing,
 * then inspect destroyed to see which handles were released and when.
 */
#include <gtest/gtest.h>

#include "FakeDisplaySystem.h"
#include "PortwardenTestSupport.h"
#include "clock/FakeClock.h"
#include "portwarden/MonitorPort.h"

namespace {

using portwarden::MonitorIdentity;
using portwarden::MonitorPort;
using portwardentest::Edid;
using portwardentest::FakeDisplaySystem;

class MonitorPortListTest : public ::testing::Test {
 protected:
  FakeDisplaySystem mSystem;
  platform::FakeClock mClock;
};

TEST_F(MonitorPortListTest, ListsEveryMatchedPathWithEdidAndTrimmedNames) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "5017A00042"));
  mSystem.Add(2, L"ABC0001", Edid("Other 27", "X1"));
  MonitorPort port(mSystem, mClock, mClock);
  // Cached entries come back in path order, and the first has pathIndex 0.
  const std::vector<MonitorIdentity> kList = port.GetDisplayEDID();
  ASSERT_EQ(kList.size(), 2u);
  EXPECT_EQ(kList[0].gdiDeviceName, L"\\\\.\\DISPLAY1");
  EXPECT_EQ(kList[0].modelName, L"ZD5017");  // the descriptor's line feed and padding go
  EXPECT_EQ(kList[0].serialNumber, L"5017A00042");
  EXPECT_EQ(kList[0].edid, Edid("ZD5017", "5017A00042"));
  EXPECT_EQ(kList[0].pathIndex, 0);
  EXPECT_EQ(kList[1].modelName, L"Other 27");
  EXPECT_EQ(port.GetMatchIndex(L"Other 27", L"X1"), 1);
  // Matching is case-sensitive: x1 does not match X1.
  EXPECT_EQ(port.GetMatchIndex(L"Other 27", L"x1"), -1);
  // Index 1 is the second Add (n 2), whose handle is 100 * 2; indexes outside the list give 0.
  EXPECT_EQ(port.GetHandleByIndex(1), 200u);
  EXPECT_EQ(port.GetHandleByIndex(2), 0u);
  EXPECT_EQ(port.GetHandleByIndex(-1), 0u);
}

TEST_F(MonitorPortListTest, RebuildsAtMostOncePerThrottlePeriodAndReleasesTheOldHandles) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "1"));
  MonitorPort port(mSystem, mClock, mClock);
  ASSERT_EQ(mSystem.enumerations, 1);
  // This call happens at the same clock moment as the constructor's build, so nothing is
  // enumerated.
  port.UpdateList();  // the start sequence's second call, same moment
  mClock.Advance(std::chrono::milliseconds(200));
  port.UpdateList();
  // At 200 ms after the first build, no rebuild happens and no handle is released.
  EXPECT_EQ(mSystem.enumerations, 1);
  EXPECT_TRUE(mSystem.destroyed.empty());

  // At 200 + 301 = 501 ms the next UpdateList enumerates again, picks up the second monitor and
  // releases the old handle 100 exactly once. This bounds the throttle period between 200 and 501
  // ms.
  mClock.Advance(std::chrono::milliseconds(301));
  mSystem.Add(2, L"LMR5391", Edid("ZE5391", "2"));
  port.UpdateList();
  EXPECT_EQ(mSystem.enumerations, 2);
  EXPECT_EQ(port.EntryCount(), 2u);
  EXPECT_EQ(mSystem.destroyed, (std::multiset<std::uintptr_t>{100}));
}

TEST_F(MonitorPortListTest, TwoPhysicalMonitorsOfOneDisplayMonitorShareOneArrayReleasedOnce) {
  // One adapter drives two monitors: two paths, two monitor devices, one display monitor
  // with two physical monitors.
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "A"));
  // A second path on adapter 1 with another hardware id and n 9, so its device path and registry
  // key differ from the first monitor's.
  mSystem.paths.push_back({FakeDisplaySystem::Adapter(1), FakeDisplaySystem::DevicePath(L"LMR5391", 9), L"", 10});
  mSystem.registry[FakeDisplaySystem::ParametersKey(L"LMR5391", 9)][L"EDID"] = {3, Edid("ZE5391", "B")};
  FakeDisplaySystem::Device second;
  second.info = {L"\\\\.\\DISPLAY1\\Monitor1", L"Generic PnP Monitor", L"MONITOR\\LMR5391\\{x}\\0009", true};
  second.interfaceName = FakeDisplaySystem::DevicePath(L"LMR5391", 9);
  mSystem.devices[FakeDisplaySystem::Adapter(1)].push_back(second);
  // Both physical monitors sit in display monitor 1's array, as handles 100 and 101.
  mSystem.displayMonitors[0].physical.push_back({101, L"second"});
  {
    MonitorPort port(mSystem, mClock, mClock);
    const std::vector<MonitorIdentity> kList = port.GetDisplayEDID();
    ASSERT_EQ(kList.size(), 2u);
    EXPECT_EQ(kList[0].pathIndex, 0);
    EXPECT_EQ(kList[1].pathIndex, 1);
    EXPECT_EQ(kList[1].modelName, L"ZE5391");
    EXPECT_EQ(port.GetHandleByIndex(0), 100u);
    EXPECT_EQ(port.GetHandleByIndex(1), 101u);
    // No handle is released while the port lives; destroying it releases both, each once.
    EXPECT_TRUE(mSystem.destroyed.empty());
  }
  EXPECT_EQ(mSystem.destroyed, (std::multiset<std::uintptr_t>{100, 101}));
}

TEST_F(MonitorPortListTest, UnmatchedPhysicalMonitorsAreReleasedAtOnce) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "A"));
  // Display monitor 7's handle 700 matches no path and is released during the build. Monitor 8's
  // count query fails, so its handle 800 is never obtained and never appears in destroyed.
  mSystem.displayMonitors.push_back({L"\\\\.\\DISPLAY7", {{700, L"nobody's"}}, false});
  mSystem.displayMonitors.push_back({L"\\\\.\\DISPLAY8", {{800, L"no count"}}, true});
  MonitorPort port(mSystem, mClock, mClock);
  EXPECT_EQ(port.EntryCount(), 1u);
  EXPECT_EQ(mSystem.destroyed, (std::multiset<std::uintptr_t>{700}));
}

TEST_F(MonitorPortListTest, DuplicateNamesMatchTheLastCachedEntryAndTheFirstFreshPath) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "SAME"));
  mSystem.Add(2, L"LMR5017", Edid("ZD5017", "SAME"));
  MonitorPort port(mSystem, mClock, mClock);
  // With two identical model and serial pairs, the cached lookup returns the last index, 1, while
  // the fresh device-name lookup returns the first adapter.
  EXPECT_EQ(port.GetMatchIndex(L"ZD5017", L"SAME"), 1);
  EXPECT_EQ(port.GetMatchDeviceName(L"ZD5017", L"SAME"), L"\\\\.\\DISPLAY1");
  EXPECT_EQ(port.GetMatchDeviceName(L"ZD5017", L"OTHER"), L"");
}

TEST_F(MonitorPortListTest, DevicePathsAreSplitWithOrWithoutPrefixAndShortOnesSkipped) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "A"));
  mSystem.Add(2, L"LMR5391", Edid("ZE5391", "B"));
  mSystem.Add(3, L"LMR0003", Edid("Short", "C"));
  // substr(4) drops the four-character prefix, so the second path carries none; its interface name
  // is changed to match. The third path is cut too short and is skipped. A copy of the first path
  // with namesRead false is appended and also left out, so two entries remain.
  const std::wstring kPlain = mSystem.paths[1].monitorDevicePath.substr(4);
  mSystem.paths[1].monitorDevicePath = kPlain;
  mSystem.devices[FakeDisplaySystem::Adapter(2)][0].interfaceName = kPlain;
  mSystem.paths[2].monitorDevicePath = L"\\\\?\\DISPLAY#LMR0003";
  mSystem.paths.push_back(mSystem.paths[0]);
  mSystem.paths.back().namesRead = false;
  MonitorPort port(mSystem, mClock, mClock);
  const std::vector<MonitorIdentity> kFresh = port.EnumDisplayDevicesEDID();
  ASSERT_EQ(kFresh.size(), 2u);
  EXPECT_EQ(kFresh[1].modelName, L"ZE5391");
  EXPECT_EQ(kFresh[1].serialNumber, L"B");
}

TEST_F(MonitorPortListTest, EmptyModelNameTakesTheDeviceStringUnlessThatIsEmptyToo) {
  // An empty descriptor model name falls back to the device string. If the device string is empty
  // too, the name stays empty, and that entry still matches on an empty name.
  mSystem.Add(1, L"LMR5017", Edid("", "A"), L"Built-in Panel");
  mSystem.Add(2, L"LMR5391", Edid("", "B"), L"");
  MonitorPort port(mSystem, mClock, mClock);
  const std::vector<MonitorIdentity> kList = port.GetDisplayEDID();
  ASSERT_EQ(kList.size(), 2u);
  EXPECT_EQ(kList[0].modelName, L"Built-in Panel");
  EXPECT_EQ(kList[1].modelName, L"");
  EXPECT_EQ(port.GetMatchIndex(L"", L"B"), 1);
}

TEST_F(MonitorPortListTest, EarlierActiveMonitorDevicesCountTowardsThePathIndex) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "A"));
  FakeDisplaySystem::Device inactive;
  inactive.info = {L"\\\\.\\DISPLAY1\\Monitor0", L"off", L"MONITOR\\OFF\\{x}\\0001", false};
  FakeDisplaySystem::Device active = inactive;
  active.info.active = true;
  auto& devices = mSystem.devices[FakeDisplaySystem::Adapter(1)];
  // An inactive and an active device are placed ahead of the matching one. Only the active one
  // counts, so the matched device's pathIndex is 1, not 2.
  devices.insert(devices.begin(), {inactive, active});
  MonitorPort port(mSystem, mClock, mClock);
  const std::vector<MonitorIdentity> kFresh = port.EnumDisplayDevicesEDID();
  ASSERT_EQ(kFresh.size(), 1u);
  EXPECT_EQ(kFresh[0].pathIndex, 1);
  // pathIndex 1 points past the single physical monitor, so no cached entry is kept.
  EXPECT_EQ(port.EntryCount(), 0u);  // the display monitor has one physical monitor only
}

// Each case sets the stored EDID value's presence, type and length, and whether the fallback finds
// a monitor device and a matching driver text. It then gives the expected length and origin of the
// EDID read.
struct RegistryCase {
  const char* name;
  bool keyPresent;
  std::uint32_t type;
  std::size_t size;               // bytes of the registry value (0xFF-filled after the block)
  bool fallbackDevice;            // the source lists a monitor device
  bool fallbackDriverMatches;     // a subkey's driver text matches the device id
  std::size_t expectedSize;
  bool expectRegistryBytes;       // the EDID is the registry value (else the fallback's)
};

void PrintTo(const RegistryCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class MonitorPortRegistryTest : public ::testing::TestWithParam<RegistryCase> {};

TEST_P(MonitorPortRegistryTest, ReadsTheRegistryEdidOrFallsBack) {
  const RegistryCase& kCase = GetParam();
  FakeDisplaySystem system;
  platform::FakeClock clock;
  const std::vector<std::uint8_t> kBlock = Edid("ZD5017", "REG");
  system.Add(1, L"LMR5017", kBlock);
  const std::wstring kKey = FakeDisplaySystem::ParametersKey(L"LMR5017", 1);
  std::vector<std::uint8_t> value = kBlock;
  // Resizing to the case's size truncates for 100 and pads with 0xEE for 384, 512 and 640.
  value.resize(kCase.size, 0xEE);
  system.registry[kKey][L"EDID"] = {kCase.type, value};
  if (!kCase.keyPresent) system.registry.erase(kKey);
  if (!kCase.fallbackDevice) system.devices.clear();

  // The fallback's store: DISPLAY\<hw>\<subkey> with a driver text and its own EDID.
  const std::wstring kBase = L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\LMR5017";
  // The driver text is encoded as little-endian UTF-16 including its NUL, two bytes per unit.
  const std::u16string kDriver =
      kCase.fallbackDriverMatches ? u"{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001" : u"{other}\\0001";
  std::vector<std::uint8_t> driverBytes;
  for (char16_t unit : kDriver + u'\0') {
    driverBytes.push_back(static_cast<std::uint8_t>(unit));
    driverBytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  // The fake registry matches names case-sensitively, so only subkey 8&2 can supply a driver text.
  system.registry[kBase + L"\\7&1"][L"Driver"] = {1, {'x', 0, 0, 0}};  // no "driver" value
  system.registry[kBase + L"\\8&2"][L"driver"] = {1, driverBytes};
  std::vector<std::uint8_t> fallbackEdid = Edid("FALLBACK", "FB");
  // 256 bytes are stored, yet every case that succeeds through the fallback expects 128.
  fallbackEdid.resize(256, 0x11);  // the fallback keeps the base block only
  system.registry[kBase + L"\\8&2\\Device Parameters"][L"EDID"] = {3, fallbackEdid};

  MonitorPort port(system, clock, clock);
  const std::vector<MonitorIdentity> kFresh = port.EnumDisplayDevicesEDID();
  ASSERT_EQ(kFresh.size(), 1u);
  EXPECT_EQ(kFresh[0].edid.size(), kCase.expectedSize);
  if (kCase.expectRegistryBytes) {
    EXPECT_EQ(kFresh[0].edid, value);
    EXPECT_EQ(kFresh[0].serialNumber, L"REG");
  } else if (kCase.expectedSize == 128) {
    EXPECT_EQ(kFresh[0].serialNumber, L"FB");
  } else {
    EXPECT_EQ(kFresh[0].serialNumber, L"");
  }
}

// Binary values of 384 and 512 bytes are taken whole. A 640-byte value, a 100-byte value, a string
// type or a missing key each fall back to the driver search. With no matching driver text or no
// monitor device, the EDID is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorPortRegistryTest,
    ::testing::Values(
        RegistryCase{"WholeWithExtensions", true, 3, 384, true, true, 384, true},
        RegistryCase{"ExactlyTheBufferSize", true, 3, 512, true, true, 512, true},
        RegistryCase{"LongerThanTheBuffer", true, 3, 640, true, true, 128, false},
        RegistryCase{"ShortValue", true, 3, 100, true, true, 128, false},
        RegistryCase{"StringType", true, 1, 128, true, true, 128, false},
        RegistryCase{"KeyMissing", false, 3, 128, true, true, 128, false},
        RegistryCase{"NoDriverMatches", false, 3, 128, true, false, 0, false},
        RegistryCase{"NoMonitorDeviceIsEmptyNotZeros", false, 3, 128, false, true, 0, false}),
    [](const ::testing::TestParamInfo<RegistryCase>& kInfo) { return std::string(kInfo.param.name); });

TEST(MonitorPortCapturerTest, RefusesDeviceIdsWithoutFourParts) {
  FakeDisplaySystem system;
  platform::FakeClock clock;
  MonitorPort port(system, clock, clock);
  std::vector<std::uint8_t> edid{1, 2, 3};
  // Device ids are split on backslashes and need four parts. An empty id fails and clears the
  // vector, and a three-part id fails too. A four-part id still fails here because the fake
  // registry holds no key for it.
  EXPECT_FALSE(port.EDIDCapturerWin("", &edid));
  EXPECT_TRUE(edid.empty());
  EXPECT_FALSE(port.EDIDCapturerWin("MONITOR\\LMR5017\\{x}", &edid));
  EXPECT_FALSE(port.EDIDCapturerWin("MONITOR\\LMR5017\\{x}\\0001", &edid));  // no base key
}

TEST_F(MonitorPortListTest, FailedPathQueryGivesAnEmptyList) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "A"));
  mSystem.pathsFail = true;
  MonitorPort port(mSystem, mClock, mClock);
  EXPECT_EQ(port.EntryCount(), 0u);
  // With the path query failing, the list stays empty, yet display monitor 1's handle 100 is still
  // obtained and then released because no path matches it.
  EXPECT_EQ(mSystem.destroyed, (std::multiset<std::uintptr_t>{100}));
}

}  // namespace
