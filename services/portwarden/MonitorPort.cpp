/*
 * Builds and queries MonitorPort's display list. EnumDisplayDevicesEDID walks the active display
 * paths and derives each monitor's registry key from its device path. It reads the EDID, falling
 * back to EDIDCapturerWin, parses model and serial, and counts the source's active monitor devices
 * before the match to get a path index. UpdateList, throttled by mLastRebuildMs, pairs those
 * identities with the physical monitors of each display monitor by GDI name and slot, and stores
 * entries that share one PhysicalMonitorArray per display monitor. GetMatchIndex, GetDisplayEDID
 * and GetHandleByIndex read that cached list, while GetMatchDeviceName enumerates afresh.
 */
#include "portwarden/MonitorPort.h"

#include <chrono>
#include <cstdio>

#include "clock/Clock.h"
#include "clock/Sleeper.h"
#include "common/Logger.h"
#include "edid/EDIDParser.h"
#include "text/TextConvert.h"

namespace portwarden {

using services::Logger;
using services::QuotedText;

namespace {

// Prefix of the display enumeration keys; both EDID readers append a hardware id and more to it.
const wchar_t kEnumDisplay[] = L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\";

// Takes the string by value and strips only trailing space, tab, LF and CR, leaving leading
// blanks; e.g. L" ABC \r" becomes L" ABC".
std::wstring TrimTrailing(std::wstring text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\n' ||
                           text.back() == L'\r')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

MonitorPort::MonitorPort(DisplaySystem& system, const platform::Clock& kClock,
                         platform::Sleeper& sleeper)
    : mSystem(system), mClock(kClock), mSleeper(sleeper) {
  // The constructor takes the lock itself because UpdateList expects its caller to hold Mutex().
  std::lock_guard<std::mutex> lock(mMutex);
  UpdateList();
}

MonitorPort::~MonitorPort() {
  // Each shared array releases its handles once, when its last entry goes.
  mList.clear();
}

std::uint64_t MonitorPort::NowMs() const {
  // Wall time since the epoch in milliseconds; a time before the epoch clamps to 0 instead of
  // wrapping in the unsigned cast.
  const auto kMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       mClock.WallNow().time_since_epoch())
                       .count();
  return kMs < 0 ? 0 : static_cast<std::uint64_t>(kMs);
}

void MonitorPort::Sleep(std::int32_t milliseconds) {
  // Zero or negative waits are skipped, so a retry interval of 0 or less means no pause at all.
  if (milliseconds > 0) mSleeper.SleepFor(std::chrono::milliseconds(milliseconds));
}

std::vector<MonitorIdentity> MonitorPort::EnumDisplayDevicesEDID() {
  static const std::wstring kTag = L"[MonitorPort EnumDisplayDevicesEDID]";
  Logger::Write(kTag);
  std::vector<MonitorIdentity> identities;
  std::vector<DisplayPathInfo> paths;
  std::uint32_t modeCount = 0;
  // A failed configuration query yields no identities, so UpdateList then builds an empty list.
  if (!mSystem.QueryActivePaths(&paths, &modeCount)) return identities;
  Logger::Write(kTag + L" path count =", paths.size());
  Logger::Write(kTag + L" mode count =", modeCount);

  for (const DisplayPathInfo& kPath : paths) {
    // Paths whose names could not be read get no identity at all.
    if (!kPath.namesRead) continue;
    Logger::Write(kTag + L" src.viewGdiDeviceName =", kPath.sourceGdiName,
                  L", tgt.monitorDevicePath =", kPath.monitorDevicePath,
                  L", tgt.monitorFriendlyDeviceName =", kPath.friendlyName,
                  L", tgt.outputTechnology =", kPath.outputTechnology);

    std::wstring devicePath = kPath.monitorDevicePath;
    if (devicePath.compare(0, 4, L"\\\\?\\") == 0) devicePath.erase(0, 4);
    const std::vector<std::wstring> kParts = platform::SplitNonEmpty(devicePath, L'#');
    // Without a hardware id and an instance no key can be built, so the path is dropped.
    if (kParts.size() < 3) continue;
    const std::wstring kKey =
        kEnumDisplay + kParts[1] + L"\\" + kParts[2] + L"\\Device Parameters";
    Logger::Write(kTag + L" reg base =", kKey);

    MonitorIdentity identity;
    identity.gdiDeviceName = kPath.sourceGdiName;
    // Can be empty when neither the registry value nor the fallback produced any bytes.
    identity.edid = ReadEdid(kPath, kKey);
    Logger::Write(kTag + L" EDID data =", identity.edid);

    EDIDParser parser;
    parser.SetRaw(identity.edid);
    const std::wstring kModel = parser.GetModelName();
    const std::wstring kSerial = parser.GetSN();
    Logger::Write(kTag + L" before trimming, model name =", QuotedText{kModel}, L", sn =",
                  QuotedText{kSerial});
    // These trimmed values are what GetMatchIndex and GetMatchDeviceName compare with the names
    // clients send.
    identity.modelName = TrimTrailing(kModel);
    identity.serialNumber = TrimTrailing(kSerial);

    // The count becomes the slot of this monitor in its display monitor's physical array, which
    // UpdateList pairs on; e.g. device 0 inactive, device 1 active, device 2 matching gives
    // pathIndex 1.
    std::int32_t activeBefore = 0;
    MonitorDeviceInfo device;
    for (std::uint32_t index = 0;
         mSystem.EnumMonitorDevice(kPath.sourceGdiName, index, true, &device); ++index) {
      Logger::Write(kTag + L" EnumDisplayDevicesW,", L"monitor.DeviceName =", device.deviceName,
                    L", monitor.DeviceString =", device.deviceString);
      if (device.deviceId == kPath.monitorDevicePath) {
        std::printf("monitor.DeviceName = %s, monitor.DeviceString = %s, path index = %d\n",
                    platform::WideToUtf8(device.deviceName).c_str(),
                    platform::WideToUtf8(device.deviceString).c_str(), activeBefore);
        std::fflush(stdout);
        Logger::Write(kTag + L" display matched,", L"monitor.DeviceName =", device.deviceName,
                      L", monitor.DeviceString =", device.deviceString, L", path index =",
                      activeBefore);
        identity.pathIndex = activeBefore;
        if (identity.modelName.empty()) {
          identity.modelName = device.deviceString;
          Logger::Write(kTag + L" model name empty, use", device.deviceString);
        }
        break;
      }
      // Inactive devices listed before the match do not shift the index.
      if (device.active) {
        ++activeBefore;
        Logger::Write(kTag + L" ++active_path_index");
      }
    }
    // The identity is kept even when no device matched; its pathIndex then stays 0.
    identities.push_back(std::move(identity));
  }
  return identities;
}

std::vector<std::uint8_t> MonitorPort::ReadEdid(const DisplayPathInfo& kPath,
                                                const std::wstring& kKey) {
  static const std::wstring kTag = L"[MonitorPort EnumDisplayDevicesEDID]";
  std::uint32_t type = 0;
  std::vector<std::uint8_t> value;
  const DisplaySystem::RegistryResult kRead =
      mSystem.QueryRegistryValue(kKey, L"EDID", kRegistryEdidBuffer, &type, &value);
  // Only a binary value whose length is a whole number of 128-byte blocks is accepted, so 256
  // bytes with one extension passes while 130 bytes or a string type falls back. A value over
  // kRegistryEdidBuffer (512) comes back kTooLarge and also falls back.
  if (kRead == DisplaySystem::RegistryResult::kOk && type == DisplaySystem::kRegistryBinary &&
      value.size() % 128 == 0) {
    return value;
  }
  if (kRead == DisplaySystem::RegistryResult::kNoKey) {
    Logger::Write(kTag + L" RegOpenKeyExW failed, retry with EDIDCapturerWin");
  } else {
    Logger::Write(kTag + L" Read EDID from registry failed, retry with EDIDCapturerWin");
  }
  // No EDID found anywhere is an empty EDID, never a block of zeros that would pass for
  // a monitor's bytes.
  std::vector<std::uint8_t> edid;
  MonitorDeviceInfo device;
  // Index 0 with interfaceName false gives the source's first monitor device, in the
  // MONITOR\<hw>\<class>\<n> form that EDIDCapturerWin splits.
  if (mSystem.EnumMonitorDevice(kPath.sourceGdiName, 0, false, &device)) {
    EDIDCapturerWin(platform::WideToUtf8(device.deviceId), &edid);
  }
  return edid;
}

bool MonitorPort::EDIDCapturerWin(const std::string& kDeviceId, std::vector<std::uint8_t>* pEdid) {
  pEdid->clear();
  if (kDeviceId.empty()) return false;
  // Splits e.g. MONITOR\ABC1234\{class}\0001 into four parts; parts[1] picks the DISPLAY key, and
  // parts[2]\parts[3] is the driver value each instance subkey must carry.
  const std::vector<std::wstring> kParts = platform::SplitNonEmpty(platform::Utf8ToWide(kDeviceId), L'\\');
  if (kParts.size() < 4) return false;
  const std::wstring kBase = kEnumDisplay + kParts[1];
  const std::wstring kDriver = kParts[2] + L"\\" + kParts[3];

  std::vector<std::wstring> subkeys;
  if (!mSystem.ListRegistrySubkeys(kBase, &subkeys)) return false;
  for (const std::wstring& kSubkey : subkeys) {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    std::wstring driver;
    // The driver value is decoded from little-endian UTF-16 bytes; an unreadable value leaves
    // driver empty, which never equals the non-empty kDriver.
    if (mSystem.QueryRegistryValue(kBase + L"\\" + kSubkey, L"driver", 4096, &type, &data) ==
        DisplaySystem::RegistryResult::kOk) {
      driver = platform::Utf16ToWide(platform::Utf16FromLittleEndian(data.data(), data.size()));
    }
    if (driver != kDriver) continue;
    std::vector<std::uint8_t> edid;
    if (mSystem.QueryRegistryValue(kBase + L"\\" + kSubkey + L"\\Device Parameters", L"EDID",
                                   64 * 1024, &type, &edid) == DisplaySystem::RegistryResult::kOk) {
      // Only the 128-byte base block is kept. The first subkey with a matching driver ends the
      // search with true, even when its EDID could not be read and pEdid stays empty.
      if (edid.size() > 128) edid.resize(128);
      *pEdid = std::move(edid);
    }
    return true;
  }
  // False with an empty pEdid when no subkey carries the driver.
  return false;
}

void MonitorPort::UpdateList() {
  Logger::Write("[MonitorPort UpdateList]");
  const std::uint64_t kNow = NowMs();
  // Skips the rebuild when the last one ended within 500 ms; e.g. a last rebuild at 10 000 and a
  // time of 10 400 returns at once, while 10 600, or a clock set back below 10 000, rebuilds.
  if (kNow - mLastRebuildMs <= kListThrottleMs && kNow >= mLastRebuildMs) {
    Logger::Write("[MonitorPort UpdateList] Last call is within", kListThrottleMs, "ms, return");
    return;
  }
  // Dropping every entry first means arrays that no new entry takes are released with their
  // handles.
  mList.clear();
  const std::vector<MonitorIdentity> kIdentities = EnumDisplayDevicesEDID();

  for (std::uintptr_t monitor : mSystem.EnumDisplayMonitors()) {
    std::uint32_t count = 0;
    if (!mSystem.PhysicalMonitorCount(monitor, &count)) continue;
    std::vector<PhysicalMonitor> physical;
    if (!mSystem.GetPhysicalMonitors(monitor, count, &physical)) continue;
    // From here the array owns the handles; count is taken from what was actually returned rather
    // than the number asked for.
    auto array = std::make_shared<PhysicalMonitorArray>(mSystem, std::move(physical));
    count = static_cast<std::uint32_t>(array->Monitors().size());
    Logger::Write("[MonitorPort UpdateList] video_port_info.monitor_count =", count);
    std::wstring name;
    mSystem.DisplayMonitorDeviceName(monitor, &name);
    for (std::uint32_t k = 0; k < count; ++k) {
      for (const MonitorIdentity& kIdentity : kIdentities) {
        // Slot k pairs with the identity of the same source whose pathIndex is k; e.g. two
        // physical monitors on \\.\DISPLAY2 yield entries for the identities with pathIndex 0 and
        // 1, each holding count and a share of the array.
        if (kIdentity.gdiDeviceName == name && kIdentity.pathIndex == static_cast<std::int32_t>(k)) {
          mList.push_back(PhysicalMonitorEntry{count, array, kIdentity});
          Logger::Write("[MonitorPort UpdateList] matched, device name =", name, ", path index =", k);
          break;
        }
      }
    }
    // An array no entry holds is released here, with its handles.
  }
  // The stamp is taken after the rebuild, so the 500 ms window starts when enumeration ends.
  mLastRebuildMs = NowMs();
}

std::vector<MonitorIdentity> MonitorPort::GetDisplayEDID() const {
  Logger::Write("[MonitorPort GetDisplayEDID]");
  std::vector<MonitorIdentity> identities;
  identities.reserve(mList.size());
  // Identities come out in list order, so their positions match GetMatchIndex results.
  for (const PhysicalMonitorEntry& kEntry : mList) identities.push_back(kEntry.identity);
  return identities;
}

int MonitorPort::GetMatchIndex(const std::wstring& kModel, const std::wstring& kSerial) const {
  Logger::Write("[MonitorPort GetMatchIndex] model name =", kModel, ", sn =", kSerial);
  int index = -1;
  // The whole list is scanned and the last match kept, so with a duplicate model and serial the
  // later entry wins; -1 when none match.
  for (std::size_t i = 0; i < mList.size(); ++i) {
    if (mList[i].identity.modelName == kModel && mList[i].identity.serialNumber == kSerial) {
      index = static_cast<int>(i);
    }
  }
  Logger::Write("[MonitorPort GetMatchIndex] index =", index);
  return index;
}

std::wstring MonitorPort::GetMatchDeviceName(const std::wstring& kModel, const std::wstring& kSerial) {
  Logger::Write("[MonitorPort GetMatchDeviceName] model name =", kModel, ", sn =", kSerial);
  std::wstring name;
  // Enumerates the paths afresh instead of using the cached list, and returns the first match's
  // source name, or an empty name when none match.
  for (const MonitorIdentity& kIdentity : EnumDisplayDevicesEDID()) {
    if (kIdentity.serialNumber == kSerial && kIdentity.modelName == kModel) {
      name = kIdentity.gdiDeviceName;
      break;
    }
  }
  Logger::Write("[MonitorPort GetMatchDeviceName] device name =", name);
  return name;
}

std::uintptr_t MonitorPort::GetHandleByIndex(int index) const {
  Logger::Write("[MonitorPort GetHandleByIndex] index =", index);
  if (index < 0 || static_cast<std::size_t>(index) >= mList.size()) {
    Logger::Write("[MonitorPort GetHandleByIndex] index out of range");
    return 0;
  }
  const PhysicalMonitorEntry& kEntry = mList[static_cast<std::size_t>(index)];
  // The entry's pathIndex picks its handle within the shared array; a slot past the array's end
  // returns 0, as a bad index does.
  const auto kSlot = static_cast<std::size_t>(kEntry.identity.pathIndex);
  if (kSlot >= kEntry.monitors->Monitors().size()) return 0;
  return kEntry.monitors->Monitors()[kSlot].handle;
}

}  // namespace portwarden
