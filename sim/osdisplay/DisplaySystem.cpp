/*
 * Answers display-system queries from the simulated desk file: active display paths, monitor
 * device listing, a read-only registry view built from the monitors, monitor rectangles,
 * physical-monitor handles with capability and VCP access, display settings, and a panel
 * brightness device. Every query loads the desk again from DeskPath(), so results follow the
 * file's current contents, and changes go through DeskFile::Update together with a journal line.
 * Physical-monitor and device handles live in one process-wide table shared by all DisplaySystem
 * objects, and each handle stores the desk path it was made from. Capability and VCP calls reach
 * the monitor through DeskChannel using that stored path. Every call sets a thread-local last
 * error, which LastError reads.
 */
#include "osdisplay/DisplaySystem.h"

#include "desk/DeskChannel.h"
#include "desk/DeskFile.h"
#include "text/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace osdisplay {
namespace {

using simdesk::Desk;
using simdesk::DeskChannel;
using simdesk::DeskFile;
using simdesk::DeskMonitor;
using simdesk::DeskStatus;

// Per thread, so one thread's failure never overwrites another thread's last error; it starts as
// kErrorSuccess.
thread_local uint32_t tLastError = kErrorSuccess;

// Returns false so callers can write return Fail(code) in one step.
bool Fail(uint32_t code) {
  tLastError = code;
  return false;
}

bool Succeed() {
  tLastError = kErrorSuccess;
  return true;
}

const wchar_t kMonitorClass[] = L"{4d36e96e-e325-11ce-bfc1-08002be10318}";
const wchar_t kMonitorInterface[] = L"{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
const wchar_t kDisplayEnumKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY";
const wchar_t kPanelDevice[] = L"\\\\.\\LCD";

// The process's handles, shared by every DisplaySystem object like a system's handles.
struct HandleTable {
  // What a physical-monitor handle refers to: the desk file and monitor id captured when the
  // handle was made.
  struct Monitor {
    std::string deskPath;
    std::string monitorId;
  };
  std::mutex mutex;
  std::map<std::uintptr_t, Monitor> monitors;
  // Physical-monitor handles count up from 0x10000 and device handles from 0x100; neither is
  // reused after destroy or close.
  std::uintptr_t nextMonitor = 0x10000;
  std::map<DeviceHandle, std::string> devices;
  DeviceHandle nextDevice = 0x100;
};

HandleTable& Handles() {
  static HandleTable* table = new HandleTable();  // never destroyed: used until exit
  return *table;
}

std::wstring Wide(const std::string& kText) { return platform::Utf8ToWide(kText); }

// Display 2 gives \\.\DISPLAY2.
std::wstring GdiName(int display) { return L"\\\\.\\DISPLAY" + std::to_wstring(display); }

// Folds only ASCII A to Z and leaves every other character as it is; all key and name comparisons
// below rely on this.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

// Index 0 gives a string ending in UID256, and index 3 one ending in UID259.
std::wstring Instance(size_t index) { return L"5&1d2c3b4a&0&UID" + std::to_wstring(256 + index); }

// Appends the index zero-padded to four digits under the monitor class, so index 7 ends in \0007.
std::wstring Driver(size_t index) {
  wchar_t number[8];
  std::swprintf(number, 8, L"%04u", static_cast<unsigned>(index));
  return std::wstring(kMonitorClass) + L"\\" + number;
}

// Hardware id and instance: the second and third '#' part of a replaced device path
// (with or without its "\\?\" prefix), else the usual ones.
std::pair<std::wstring, std::wstring> RegistryIds(const DeskMonitor& kMonitor, size_t index) {
  if (!kMonitor.devicePath.empty()) {
    std::wstring path = Wide(kMonitor.devicePath);
    // rfind at position 0 tests only for the prefix, which is then stripped.
    if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
    // Empty parts are dropped, so for "DISPLAY#X#Y#Z" parts[1] is X and parts[2] is Y.
    const std::vector<std::wstring> parts = platform::SplitNonEmpty(path, L'#');
    // A path with fewer than three parts falls back to the generated ids below.
    if (parts.size() >= 3) return {parts[1], parts[2]};
  }
  return {Wide(kMonitor.HardwareId()), Instance(index)};
}

std::wstring DevicePath(const DeskMonitor& kMonitor, size_t index) {
  // A device path given by the desk is returned as it stands, prefix included; otherwise it is
  // built from the same ids the registry view uses, so the two agree.
  if (!kMonitor.devicePath.empty()) return Wide(kMonitor.devicePath);
  const auto [hardware, instance] = RegistryIds(kMonitor, index);
  return L"\\\\?\\DISPLAY#" + hardware + L"#" + instance + L"#" + kMonitorInterface;
}

// Driven monitors appear in device listing, the registry view and settings; only monitors that are
// also active appear in display paths and monitor rectangles.
bool Driven(const DeskMonitor& kMonitor) { return kMonitor.videoPort; }
bool Active(const DeskMonitor& kMonitor) { return kMonitor.videoPort && kMonitor.active; }

// Index of the display number in "\\.\DISPLAYn" (case-insensitive); 0 when not of that form.
int DisplayNumber(const std::wstring& kName) {
  const std::wstring prefix = L"\\\\.\\display";
  const std::wstring lower = Lower(kName);
  // The bare prefix with no digits after it yields 0.
  if (lower.compare(0, prefix.size(), prefix) != 0 || lower.size() == prefix.size()) return 0;
  int number = 0;
  for (size_t i = prefix.size(); i < lower.size(); ++i) {
    // Rejects non-digits, and checks number > 99 before each digit is appended: DISPLAY999 gives
    // 9, 99, then 999, while DISPLAY1000 reaches 100 and returns 0 at the fourth digit.
    if (lower[i] < L'0' || lower[i] > L'9' || number > 99) return 0;
    number = number * 10 + (lower[i] - L'0');
  }
  return number;
}

RegistryValue StringValue(const std::wstring& kText) {
  RegistryValue value;
  value.type = kRegistryString;
  // Appends a terminating zero unit, then stores each UTF-16 unit low byte first, so "A" becomes
  // the bytes 41 00 00 00.
  for (char16_t unit : platform::WideToUtf16(kText) + u'\0') {
    value.data.push_back(static_cast<uint8_t>(unit & 0xFF));
    value.data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return value;
}

// The part of the registry the desk makes: every key with its values.
struct RegistryKey {
  std::wstring path;
  std::vector<std::pair<std::wstring, RegistryValue>> values;
};

std::vector<RegistryKey> RegistryOf(const Desk& kDesk) {
  // The four ancestor keys are always present, even with no monitors, so a walk down from SYSTEM
  // finds every level.
  std::vector<RegistryKey> keys = {{L"SYSTEM", {}},
                                   {L"SYSTEM\\CurrentControlSet", {}},
                                   {L"SYSTEM\\CurrentControlSet\\Enum", {}},
                                   {kDisplayEnumKey, {}}};
  std::set<std::wstring> hardwareKeys;
  for (size_t i = 0; i < kDesk.monitors.size(); ++i) {
    const DeskMonitor& kMonitor = kDesk.monitors[i];
    // A monitor without a video port, or with registryKey false, gets no keys.
    if (!Driven(kMonitor) || !kMonitor.registryKey) continue;
    const auto [hardwareId, instanceId] = RegistryIds(kMonitor, i);
    const std::wstring hardware = std::wstring(kDisplayEnumKey) + L"\\" + hardwareId;
    // Monitors with the same hardware id share one hardware key; the set holds lowered paths, so
    // case variants merge too. Instance keys are added once per monitor.
    if (hardwareKeys.insert(Lower(hardware)).second) keys.push_back({hardware, {}});
    const std::wstring instance = hardware + L"\\" + instanceId;
    keys.push_back({instance, {{L"Driver", StringValue(Driver(i))}}});
    RegistryValue edid;
    // The EDID value's type and bytes are taken from the desk as given.
    edid.type = kMonitor.registryType;
    edid.data = kMonitor.RegistryEdid();
    keys.push_back({instance + L"\\Device Parameters", {{L"EDID", edid}}});
  }
  return keys;
}

std::wstring TrimKey(const std::wstring& kKey) {
  std::wstring key = kKey;
  while (!key.empty() && key.back() == L'\\') key.pop_back();
  return Lower(key);
}

uint32_t ErrorOf(DeskStatus status) {
  switch (status) {
    case DeskStatus::Ok: return kErrorSuccess;
    case DeskStatus::NoAnswer:
    case DeskStatus::NoMonitor: return kErrorTimeout;
    case DeskStatus::Busy: return kErrorBusy;
    case DeskStatus::Unsupported: return kErrorNotSupported;
    case DeskStatus::NoDesk:
    case DeskStatus::Failed: return kErrorGenFailure;
  }
  // Covers any status value outside the listed cases.
  return kErrorGenFailure;
}

// Copies the entry under the lock so the desk channel call runs without holding it.
bool ChannelOf(PhysicalMonitorHandle handle, HandleTable::Monitor& monitor) {
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.monitors.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.monitors.end()) return false;
  monitor = it->second;
  return true;
}

}  // namespace

// Decodes the bytes as little-endian UTF-16, the layout StringValue writes.
std::wstring RegistryValue::Text() const {
  return platform::Utf16ToWide(platform::Utf16FromLittleEndian(data.data(), data.size()));
}

DisplaySystem::DisplaySystem(std::string deskPath) : mDeskPath(std::move(deskPath)) {}

std::string DisplaySystem::DeskPath() const {
  // An empty path given at construction means the environment is read on every call rather than
  // once.
  return mDeskPath.empty() ? DeskFile::PathFromEnvironment() : mDeskPath;
}

uint32_t DisplaySystem::LastError() { return tLastError; }

bool DisplaySystem::QueryActivePaths(std::vector<DisplayPath>& paths, uint32_t& modeCount) const {
  Desk desk;
  // The displayConfigFails switch makes the whole query fail.
  if (!DeskFile(DeskPath()).Load(desk, nullptr) || desk.faults.displayConfigFails) {
    return Fail(kErrorGenFailure);
  }
  std::vector<DisplayPath> result;
  for (size_t i = 0; i < desk.monitors.size(); ++i) {
    const DeskMonitor& kMonitor = desk.monitors[i];
    if (!Active(kMonitor)) continue;
    DisplayPath path;
    // A name that cannot be read leaves its fields empty, but the path is still listed; output
    // technology and device path are filled only when the target name is read.
    path.sourceNameRead = !kMonitor.faults.sourceNameFails;
    path.targetNameRead = !kMonitor.faults.targetNameFails;
    if (path.sourceNameRead) path.sourceDeviceName = GdiName(kMonitor.display);
    if (path.targetNameRead) {
      path.targetFriendlyName = Wide(kMonitor.friendlyName);
      path.monitorDevicePath = DevicePath(kMonitor, i);
      path.outputTechnology = kMonitor.outputTechnology;
    }
    result.push_back(std::move(path));
  }
  // paths is replaced only on success.
  paths = std::move(result);
  // Two modes per path, so three active monitors report a modeCount of 6.
  modeCount = static_cast<uint32_t>(paths.size() * 2);
  return Succeed();
}

bool DisplaySystem::EnumMonitorDevices(const std::wstring& kAdapterName, uint32_t index,
                                       bool interfaceName, MonitorDevice& device) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr)) return Fail(kErrorGenFailure);
  // An adapter name not of the \\.\DISPLAYn form gives 0, which matches only monitors whose
  // display is 0.
  const int display = DisplayNumber(kAdapterName);
  uint32_t k = 0;
  for (size_t i = 0; i < desk.monitors.size(); ++i) {
    const DeskMonitor& kMonitor = desk.monitors[i];
    // Hidden monitors are skipped before counting, so the monitors after them move up one index.
    if (!Driven(kMonitor) || kMonitor.display != display || kMonitor.faults.deviceHidden) continue;
    // The index counts only matching monitors: with two monitors on DISPLAY1, index 1 is the
    // second of them, wherever they sit in the desk list.
    if (k++ != index) continue;
    device.deviceName = GdiName(display) + L"\\Monitor" + std::to_wstring(index);
    device.deviceString = Wide(kMonitor.description);
    device.deviceId = interfaceName ? DevicePath(kMonitor, i)
                                    : L"MONITOR\\" + RegistryIds(kMonitor, i).first + L"\\" + Driver(i);
    device.stateFlags = kDeviceAttached | (kMonitor.active ? kDeviceActive : 0);
    return Succeed();
  }
  // An index past the last match ends the listing with kErrorFileNotFound.
  return Fail(kErrorFileNotFound);
}

bool DisplaySystem::RegistryKeyExists(const std::wstring& kKey) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr)) return Fail(kErrorGenFailure);
  const std::wstring wanted = TrimKey(kKey);
  // The registry view is rebuilt from the desk on every query.
  for (const RegistryKey& key : RegistryOf(desk)) {
    if (Lower(key.path) == wanted) return Succeed();
  }
  return Fail(kErrorFileNotFound);
}

bool DisplaySystem::RegistryEnumSubkeys(const std::wstring& kKey,
                                        std::vector<std::wstring>& names) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr)) return Fail(kErrorGenFailure);
  const std::wstring wanted = TrimKey(kKey);
  bool found = false;
  std::vector<std::wstring> result;
  for (const RegistryKey& key : RegistryOf(desk)) {
    const std::wstring lower = Lower(key.path);
    if (lower == wanted) found = true;
    // Only immediate children are listed: after wanted the path must continue with one backslash
    // and hold no further backslash, so under SYSTEM only CurrentControlSet is listed. Names keep
    // their stored case.
    if (lower.size() > wanted.size() + 1 && lower.compare(0, wanted.size(), wanted) == 0 &&
        lower[wanted.size()] == L'\\' && lower.find(L'\\', wanted.size() + 1) == std::wstring::npos) {
      result.push_back(key.path.substr(wanted.size() + 1));
    }
  }
  // A key with no subkeys yields an empty list and success; only a key that is missing fails.
  if (!found) return Fail(kErrorFileNotFound);
  names = std::move(result);
  return Succeed();
}

bool DisplaySystem::RegistryQueryValue(const std::wstring& kKey, const std::wstring& kName,
                                       RegistryValue& value) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr)) return Fail(kErrorGenFailure);
  const std::wstring wanted = TrimKey(kKey);
  for (const RegistryKey& key : RegistryOf(desk)) {
    if (Lower(key.path) != wanted) continue;
    for (const auto& [name, data] : key.values) {
      // Value names are compared without regard to case.
      if (Lower(name) == Lower(kName)) {
        value = data;
        return Succeed();
      }
    }
    // A key that exists without the value also reports kErrorFileNotFound.
    return Fail(kErrorFileNotFound);
  }
  return Fail(kErrorFileNotFound);
}

bool DisplaySystem::EnumDisplayMonitors(std::vector<DisplayMonitorInfo>& monitors) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr)) return Fail(kErrorGenFailure);
  std::map<int, DisplayMonitorInfo> byDisplay;
  for (const DeskMonitor& kMonitor : desk.monitors) {
    // Only the first active monitor of each display supplies its rectangle; the others on that
    // display are still counted by GetNumberOfPhysicalMonitors.
    if (!Active(kMonitor) || byDisplay.count(kMonitor.display)) continue;
    DisplayMonitorInfo info;
    // The handle is the display number itself, which the physical-monitor calls compare against.
    info.handle = static_cast<DisplayMonitorHandle>(kMonitor.display);
    info.deviceName = GdiName(kMonitor.display);
    info.left = kMonitor.positionX;
    info.top = kMonitor.positionY;
    info.right = kMonitor.positionX + kMonitor.resolutionX;
    info.bottom = kMonitor.positionY + kMonitor.resolutionY;
    // A monitor is primary exactly when it sits at the origin.
    info.primary = kMonitor.positionX == 0 && kMonitor.positionY == 0;
    byDisplay[kMonitor.display] = info;
  }
  monitors.clear();
  // The map keeps displays ordered by number, so the output is sorted by display.
  for (auto& [display, info] : byDisplay) monitors.push_back(std::move(info));
  return Succeed();
}

bool DisplaySystem::GetNumberOfPhysicalMonitors(DisplayMonitorHandle monitor,
                                                uint32_t& count) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr) || desk.faults.physicalMonitorsFail) {
    return Fail(kErrorGenFailure);
  }
  uint32_t n = 0;
  for (const DeskMonitor& kMonitor : desk.monitors) {
    if (Active(kMonitor) && DisplayMonitorHandle(kMonitor.display) == monitor) ++n;
  }
  // A handle that matches no active monitor gives kErrorInvalidHandle.
  if (n == 0) return Fail(kErrorInvalidHandle);
  count = n;
  return Succeed();
}

bool DisplaySystem::GetPhysicalMonitors(DisplayMonitorHandle monitor, uint32_t count,
                                        PhysicalMonitor* pMonitors) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr) || desk.faults.physicalMonitorsFail) {
    return Fail(kErrorGenFailure);
  }
  std::vector<const DeskMonitor*> found;
  for (const DeskMonitor& kMonitor : desk.monitors) {
    if (Active(kMonitor) && DisplayMonitorHandle(kMonitor.display) == monitor) found.push_back(&kMonitor);
  }
  if (found.empty()) return Fail(kErrorInvalidHandle);
  // count must equal the exact number of matches, as GetNumberOfPhysicalMonitors reports it; a
  // count taken before the desk changed fails here.
  if (pMonitors == nullptr || count != found.size()) return Fail(kErrorInvalidParameter);
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (uint32_t k = 0; k < count; ++k) {
    const std::uintptr_t handle = table.nextMonitor++;
    // Stores DeskPath() with each handle, so later calls on the handle use that desk even if the
    // environment changes.
    table.monitors[handle] = {DeskPath(), found[k]->id};
    pMonitors[k].handle = reinterpret_cast<PhysicalMonitorHandle>(handle);
    // The description is cut to 127 bytes of UTF-8 before conversion into the 128-unit field.
    platform::CopyToUtf16Field(platform::Utf8ToUtf16(found[k]->description.substr(0, 127)),
                               pMonitors[k].description, 128);
  }
  return Succeed();
}

bool DisplaySystem::DestroyPhysicalMonitor(PhysicalMonitorHandle handle) const {
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  // A second destroy of the same handle fails with kErrorInvalidHandle.
  if (table.monitors.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
    return Fail(kErrorInvalidHandle);
  }
  return Succeed();
}

// Counts the live handles of every DisplaySystem object in the process.
size_t DisplaySystem::LivePhysicalMonitorCount() {
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.monitors.size();
}

bool DisplaySystem::GetCapabilitiesStringLength(PhysicalMonitorHandle handle,
                                                uint32_t& length) const {
  HandleTable::Monitor monitor;
  if (!ChannelOf(handle, monitor)) return Fail(kErrorInvalidHandle);
  uint32_t result = 0;
  // The channel is built from the desk path stored with the handle, not from this object's
  // DeskPath().
  const DeskStatus status =
      DeskChannel(DeskFile(monitor.deskPath), monitor.monitorId).CapabilityLength(result);
  if (status != DeskStatus::Ok) return Fail(ErrorOf(status));
  length = result;
  return Succeed();
}

bool DisplaySystem::CapabilitiesRequestAndCapabilitiesReply(PhysicalMonitorHandle handle,
                                                            char* pBuffer,
                                                            uint32_t length) const {
  HandleTable::Monitor monitor;
  if (!ChannelOf(handle, monitor)) return Fail(kErrorInvalidHandle);
  // The buffer must hold at least the terminating zero.
  if (pBuffer == nullptr || length == 0) return Fail(kErrorInvalidParameter);
  std::string text;
  const DeskStatus status =
      DeskChannel(DeskFile(monitor.deskPath), monitor.monitorId).Capabilities(text);
  if (status != DeskStatus::Ok) return Fail(ErrorOf(status));
  // Longer text is cut and still succeeds: with length 4 and text "abcdef", the buffer gets "abc"
  // and a zero.
  const size_t n = std::min<size_t>(text.size(), length - 1);
  text.copy(pBuffer, n);
  pBuffer[n] = '\0';
  return Succeed();
}

bool DisplaySystem::GetVCPFeatureAndVCPFeatureReply(PhysicalMonitorHandle handle, uint8_t code,
                                                    VcpCodeType* pType, uint32_t& current,
                                                    uint32_t& maximum) const {
  HandleTable::Monitor monitor;
  if (!ChannelOf(handle, monitor)) return Fail(kErrorInvalidHandle);
  DeskMonitor::Vcp value;
  const DeskStatus status =
      DeskChannel(DeskFile(monitor.deskPath), monitor.monitorId).ReadVcp(code, value);
  if (status != DeskStatus::Ok) return Fail(ErrorOf(status));
  // pType is optional; current and maximum are always set on success.
  if (pType) *pType = value.momentary ? VcpCodeType::Momentary : VcpCodeType::SetParameter;
  current = value.current;
  maximum = value.maximum;
  return Succeed();
}

bool DisplaySystem::SetVCPFeature(PhysicalMonitorHandle handle, uint8_t code,
                                  uint32_t value) const {
  HandleTable::Monitor monitor;
  if (!ChannelOf(handle, monitor)) return Fail(kErrorInvalidHandle);
  const DeskStatus status =
      DeskChannel(DeskFile(monitor.deskPath), monitor.monitorId).WriteVcp(code, value);
  if (status != DeskStatus::Ok) return Fail(ErrorOf(status));
  return Succeed();
}

bool DisplaySystem::EnumDisplaySettings(const std::wstring& kDeviceName, SettingsMode mode,
                                        DisplaySettings& settings) const {
  (void)mode;  // the desk keeps one set of settings: current and registry are the same
  // Only a structure of exactly this size is accepted.
  if (settings.size != sizeof(DisplaySettings)) return Fail(kErrorInvalidParameter);
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr) || desk.faults.displaySettingsFail) {
    return Fail(kErrorGenFailure);
  }
  const int display = DisplayNumber(kDeviceName);
  for (const DeskMonitor& kMonitor : desk.monitors) {
    // The first driven monitor of that display answers, whether or not it is active.
    if (!Driven(kMonitor) || kMonitor.display != display) continue;
    settings.fields = kFieldPosition | kFieldOrientation | kFieldPelsWidth | kFieldPelsHeight |
                      kFieldDisplayFrequency;
    settings.positionX = kMonitor.positionX;
    settings.positionY = kMonitor.positionY;
    settings.orientation = static_cast<uint32_t>(kMonitor.orientation);
    settings.pelsWidth = static_cast<uint32_t>(kMonitor.resolutionX);
    settings.pelsHeight = static_cast<uint32_t>(kMonitor.resolutionY);
    // The refresh rate is rounded to the nearest integer: 59.94 reports 60.
    settings.displayFrequency = static_cast<uint32_t>(std::lround(kMonitor.refreshRate));
    return Succeed();
  }
  return Fail(kErrorFileNotFound);
}

int32_t DisplaySystem::ChangeDisplaySettingsEx(const std::wstring& kDeviceName,
                                               const DisplaySettings& kSettings,
                                               uint32_t flags) const {
  (void)flags;  // the desk keeps one set of settings, so every change is also stored
  if (kSettings.size != sizeof(DisplaySettings)) return kDisplayChangeBadParam;
  // Only the fields flagged in fields are checked here and applied below.
  if ((kSettings.fields & kFieldOrientation) && kSettings.orientation > kOrientation270) {
    return kDisplayChangeBadParam;
  }
  // A width or height of zero or above 16384 gives a bad mode, decided before the desk is opened.
  if (((kSettings.fields & kFieldPelsWidth) && (kSettings.pelsWidth == 0 || kSettings.pelsWidth > 16384)) ||
      ((kSettings.fields & kFieldPelsHeight) && (kSettings.pelsHeight == 0 || kSettings.pelsHeight > 16384))) {
    return kDisplayChangeBadMode;
  }
  const int display = DisplayNumber(kDeviceName);
  int32_t result = kDisplayChangeBadParam;
  const bool done = DeskFile(DeskPath()).Update(
      [&](Desk& desk, std::vector<std::string>& journal) {
        bool changed = false;
        bool found = false;
        for (DeskMonitor& monitor : desk.monitors) {
          // Every driven monitor on that display gets the change, not only the first.
          if (!Driven(monitor) || monitor.display != display) continue;
          found = true;
          // With this switch set, found stays true while changed stays false, which gives
          // kDisplayChangeFailed.
          if (desk.faults.changeDisplaySettingsFails) break;
          if (kSettings.fields & kFieldOrientation) monitor.orientation = int(kSettings.orientation);
          if (kSettings.fields & kFieldPelsWidth) monitor.resolutionX = int(kSettings.pelsWidth);
          if (kSettings.fields & kFieldPelsHeight) monitor.resolutionY = int(kSettings.pelsHeight);
          if (kSettings.fields & kFieldPosition) {
            monitor.positionX = kSettings.positionX;
            monitor.positionY = kSettings.positionY;
          }
          if (kSettings.fields & kFieldDisplayFrequency) monitor.refreshRate = kSettings.displayFrequency;
          changed = true;
        }
        // No matching monitor gives a bad parameter, a match blocked by the switch gives failed,
        // and any applied change gives successful.
        result = !found ? kDisplayChangeBadParam
                        : changed ? kDisplayChangeSuccessful : kDisplayChangeFailed;
        char line[96];
        std::snprintf(line, sizeof(line), "settings DISPLAY%d fields=0x%X o%u %ux%u -> %d", display,
                      kSettings.fields, kSettings.orientation, kSettings.pelsWidth,
                      kSettings.pelsHeight, result);
        journal.push_back(line);
        // Returning changed tells Update whether the desk was altered.
        return changed;
      },
      nullptr);
  // When Update itself fails, the computed result is dropped and kDisplayChangeFailed returned.
  return done ? result : kDisplayChangeFailed;
}

DeviceHandle DisplaySystem::OpenDevice(const std::wstring& kPath) const {
  Desk desk;
  if (!DeskFile(DeskPath()).Load(desk, nullptr)) {
    Fail(kErrorGenFailure);
    return kInvalidDevice;
  }
  // Opens only the panel device path, compared without regard to case, and only while the desk has
  // a panel.
  if (Lower(kPath) != Lower(kPanelDevice) || !desk.panel.present) {
    Fail(kErrorFileNotFound);
    return kInvalidDevice;
  }
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const DeviceHandle device = table.nextDevice++;
  // The handle keeps the desk path so later control calls use the same desk.
  table.devices[device] = DeskPath();
  Succeed();
  return device;
}

bool DisplaySystem::DeviceIoControl(DeviceHandle device, uint32_t code, const void* pInput,
                                    uint32_t inputSize, void* pOutput, uint32_t outputSize,
                                    uint32_t* pReturned) const {
  (void)pOutput;
  (void)outputSize;
  std::string deskPath;
  {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.devices.find(device);
    if (it == table.devices.end()) return Fail(kErrorInvalidHandle);
    deskPath = it->second;
  }
  // Past the handle check pReturned is always zeroed; no output bytes are ever produced.
  if (pReturned) *pReturned = 0;
  if (code != kIoctlSetDisplayBrightness) return Fail(kErrorInvalidFunction);
  // The input is exactly three bytes: policy, ac and dc, in that order.
  if (pInput == nullptr || inputSize != 3) return Fail(kErrorInvalidParameter);
  const uint8_t* bytes = static_cast<const uint8_t*>(pInput);
  uint32_t error = kErrorGenFailure;
  DeskFile(deskPath).Update(
      [&](Desk& desk, std::vector<std::string>& journal) {
        // The panel is checked again inside Update, since it may have been removed from the desk
        // after OpenDevice.
        const bool fails = !desk.panel.present || desk.panel.ioctlFails;
        // error starts as kErrorGenFailure and is set here.
        error = !desk.panel.present ? kErrorFileNotFound : fails ? kErrorGenFailure : kErrorSuccess;
        char line[80];
        std::snprintf(line, sizeof(line), "panel-brightness policy=%u ac=%u dc=%u -> %s",
                      bytes[0], bytes[1], bytes[2], fails ? "failed" : "ok");
        journal.push_back(line);
        if (fails) return false;
        desk.panel.policy = bytes[0];
        desk.panel.ac = bytes[1];
        desk.panel.dc = bytes[2];
        return true;
      },
      nullptr);
  return error == kErrorSuccess ? Succeed() : Fail(error);
}

bool DisplaySystem::CloseDevice(DeviceHandle device) const {
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Closing an unknown or already closed handle fails with kErrorInvalidHandle.
  return table.devices.erase(device) ? Succeed() : Fail(kErrorInvalidHandle);
}

}  // namespace osdisplay
