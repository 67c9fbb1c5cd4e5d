/*
 * Holds a display system in memory. Each override answers from public tables that tests fill and
 * records what it was asked in counters and lists such as enumerations, handedOut, destroyed,
 * reads, writes, requestedLengths and panelOpen. A call fails when a table entry is missing or a
 * failure flag or counter is set. Add writes one consistent monitor across paths, registry,
 * devices, displayMonitors and settings. It uses DevicePath and ParametersKey so that the path,
 * the registry key and the interface name agree for the same hardware id and n. Display monitor
 * ids are 1-based positions in displayMonitors.
 */
#include "FakeDisplaySystem.h"

#include <cstring>

namespace portwardentest {

// Add uses this string both as the path's monitorDevicePath and as the device's interface name;
// tests edit it to exercise prefix handling.
std::wstring FakeDisplaySystem::DevicePath(const std::wstring& kHardwareId, int n) {
  return L"\\\\?\\DISPLAY#" + kHardwareId + L"#5&" + std::to_wstring(n) +
         L"#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
}

// This key shares the hardware id and n with DevicePath; for example, LMR5017 with n 1 ends in
// \LMR5017\5&1\Device Parameters.
std::wstring FakeDisplaySystem::ParametersKey(const std::wstring& kHardwareId, int n) {
  return L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\" + kHardwareId + L"\\5&" +
         std::to_wstring(n) + L"\\Device Parameters";
}

void FakeDisplaySystem::Add(int n, const std::wstring& kHardwareId,
                            const std::vector<std::uint8_t>& kEdid, const std::wstring& kDescription) {
  paths.push_back({Adapter(n), DevicePath(kHardwareId, n), L"", 10, true});
  registry[ParametersKey(kHardwareId, n)][L"EDID"] = {kRegistryBinary, kEdid};
  Device device;
  device.info.deviceName = Adapter(n) + L"\\Monitor0";
  device.info.deviceString = kDescription;
  device.info.deviceId = L"MONITOR\\" + kHardwareId + L"\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\000" +
                         std::to_wstring(n);
  device.info.active = true;
  device.interfaceName = DevicePath(kHardwareId, n);
  devices[Adapter(n)].push_back(device);
  // The handle is 100 * n, so n 1 gives 100 and n 2 gives 200, the values the tests expect from
  // GetHandleByIndex.
  const std::uintptr_t kHandle = static_cast<std::uintptr_t>(100 * n);
  // Each Add appends one display monitor, so its id is its position in displayMonitors plus one,
  // not n.
  displayMonitors.push_back({Adapter(n), {{kHandle, kDescription}}, false});
  // A default settings entry lets reads and changes for this adapter succeed.
  settings[Adapter(n)] = {1920, 1080, 0, 0};
}

bool FakeDisplaySystem::QueryActivePaths(std::vector<DisplayPathInfo>* pPaths,
                                         std::uint32_t* pModeCount) {
  ++enumerations;
  if (pathsFail) return false;
  *pPaths = paths;
  *pModeCount = static_cast<std::uint32_t>(paths.size() * 2);
  return true;
}

DisplaySystem::RegistryResult FakeDisplaySystem::QueryRegistryValue(
    const std::wstring& kKey, const std::wstring& kName, std::size_t maxSize, std::uint32_t* pType,
    std::vector<std::uint8_t>* pData) {
  // The checks run key, then value name, then size, and the first miss is returned; type and data
  // are written only on kOk.
  const auto kKeyFound = registry.find(kKey);
  if (kKeyFound == registry.end()) return RegistryResult::kNoKey;
  const auto kValue = kKeyFound->second.find(kName);
  if (kValue == kKeyFound->second.end()) return RegistryResult::kNoValue;
  // A value exactly maxSize bytes long is returned; one byte more gives kTooLarge.
  if (kValue->second.data.size() > maxSize) return RegistryResult::kTooLarge;
  *pType = kValue->second.type;
  *pData = kValue->second.data;
  return RegistryResult::kOk;
}

bool FakeDisplaySystem::ListRegistrySubkeys(const std::wstring& kKey, std::vector<std::wstring>* pNames) {
  // A key exists if it is stored itself or if any stored key starts with it plus a backslash. Each
  // child is the first component after that prefix. A repeat is dropped only when it equals the
  // last name pushed, which relies on the map's sorted order. For example, A\7&1 and A\8&2\Device
  // Parameters under A give 7&1 and 8&2.
  const std::wstring kPrefix = kKey + L"\\";
  bool exists = registry.count(kKey) != 0;
  pNames->clear();
  for (const auto& kEntry : registry) {
    if (kEntry.first.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    exists = true;
    const std::wstring kRest = kEntry.first.substr(kPrefix.size());
    const std::wstring kChild = kRest.substr(0, kRest.find(L'\\'));
    if (pNames->empty() || pNames->back() != kChild) pNames->push_back(kChild);
  }
  return exists;
}

bool FakeDisplaySystem::EnumMonitorDevice(const std::wstring& kAdapter, std::uint32_t index,
                                          bool interfaceName, MonitorDeviceInfo* pDevice) {
  const auto kFound = devices.find(kAdapter);
  if (kFound == devices.end() || index >= kFound->second.size()) return false;
  *pDevice = kFound->second[index].info;
  // With interfaceName set, deviceId is replaced by the interface name; otherwise it stays the
  // instance id stored in info.
  if (interfaceName) pDevice->deviceId = kFound->second[index].interfaceName;
  return true;
}

std::vector<std::uintptr_t> FakeDisplaySystem::EnumDisplayMonitors() {
  std::vector<std::uintptr_t> ids;
  // Ids are 1-based so that 0 stays invalid; every accessor below maps id to displayMonitors[id -
  // 1].
  for (std::size_t i = 0; i < displayMonitors.size(); ++i) ids.push_back(i + 1);
  return ids;
}

bool FakeDisplaySystem::DisplayMonitorDeviceName(std::uintptr_t monitor, std::wstring* pName) {
  if (monitor == 0 || monitor > displayMonitors.size()) return false;
  *pName = displayMonitors[monitor - 1].gdiName;
  return true;
}

bool FakeDisplaySystem::PhysicalMonitorCount(std::uintptr_t monitor, std::uint32_t* pCount) {
  // countFails affects only this count query; GetPhysicalMonitors still works for the same
  // monitor.
  if (monitor == 0 || monitor > displayMonitors.size() || displayMonitors[monitor - 1].countFails) {
    return false;
  }
  *pCount = static_cast<std::uint32_t>(displayMonitors[monitor - 1].physical.size());
  return true;
}

bool FakeDisplaySystem::GetPhysicalMonitors(std::uintptr_t monitor, std::uint32_t count,
                                            std::vector<PhysicalMonitor>* pMonitors) {
  if (monitor == 0 || monitor > displayMonitors.size()) return false;
  const auto& kPhysical = displayMonitors[monitor - 1].physical;
  // The requested count must equal the table's exactly. Every handle handed out is recorded so
  // that tests can compare handedOut with destroyed.
  if (count != kPhysical.size()) return false;
  *pMonitors = kPhysical;
  for (const PhysicalMonitor& kMonitor : kPhysical) handedOut.insert(kMonitor.handle);
  return true;
}

// destroyed is a multiset, so releasing a handle twice shows up as two entries.
void FakeDisplaySystem::DestroyPhysicalMonitor(std::uintptr_t handle) { destroyed.insert(handle); }

bool FakeDisplaySystem::CapabilitiesStringLength(std::uintptr_t handle, std::uint32_t* pLength) {
  auto found = ddc.find(handle);
  if (found == ddc.end()) {
    mLastError = 31;
    return false;
  }
  Ddc& device = found->second;
  // A negative counter fails every call without counting down. A positive one fails that many
  // calls: 2 fails the next two, and the third succeeds. Reads and writes below follow the same
  // rule.
  if (device.lengthFailures != 0) {
    if (device.lengthFailures > 0) --device.lengthFailures;
    mLastError = 31;
    return false;
  }
  *pLength = device.overrideLength ? device.reportedLength
                                   : static_cast<std::uint32_t>(device.capabilities.size() + 1);
  return true;
}

bool FakeDisplaySystem::CapabilitiesRequestAndReply(std::uintptr_t handle, char* pBuffer,
                                                    std::uint32_t length) {
  auto found = ddc.find(handle);
  // The buffer must hold the string and its NUL. The requested length is recorded only when the
  // copy succeeds.
  if (found == ddc.end() || found->second.capabilitiesFail ||
      found->second.capabilities.size() + 1 > length) {
    mLastError = 0xC0262582;
    return false;
  }
  found->second.requestedLengths.push_back(length);
  std::memcpy(pBuffer, found->second.capabilities.c_str(), found->second.capabilities.size() + 1);
  return true;
}

bool FakeDisplaySystem::GetVcpFeature(std::uintptr_t handle, std::uint8_t code,
                                      std::uint32_t* pCurrent, std::uint32_t* pMaximum) {
  auto found = ddc.find(handle);
  if (found == ddc.end()) return false;
  Ddc& device = found->second;
  // The read is recorded before any failure check, so failed attempts also appear in reads.
  device.reads.push_back(code);
  if (device.readFailures != 0) {
    if (device.readFailures > 0) --device.readFailures;
    return false;
  }
  const auto kValue = device.vcp.find(code);
  if (kValue == device.vcp.end()) return false;
  *pCurrent = kValue->second.first;
  *pMaximum = kValue->second.second;
  return true;
}

bool FakeDisplaySystem::SetVcpFeature(std::uintptr_t handle, std::uint8_t code, std::uint32_t value) {
  auto found = ddc.find(handle);
  if (found == ddc.end()) return false;
  Ddc& device = found->second;
  device.writes.emplace_back(code, value);
  if (device.writeFailures != 0) {
    if (device.writeFailures > 0) --device.writeFailures;
    return false;
  }
  // With ignoreWrites, the write succeeds and is recorded but the stored value stays. Writing a
  // code not yet present creates an entry with maximum 0.
  if (!device.ignoreWrites) device.vcp[code].first = value;
  return true;
}

bool FakeDisplaySystem::ReadRegistryDisplaySettings(const std::wstring& kDevice,
                                                    DisplaySettings* pSettings) {
  const auto kFound = settings.find(kDevice);
  if (settingsReadFails || kFound == settings.end()) return false;
  *pSettings = kFound->second;
  return true;
}

bool FakeDisplaySystem::ChangeDisplaySettings(const std::wstring& kDevice,
                                              const DisplaySettings& kSettings) {
  // Only adapters already present in settings can be changed.
  if (settingsChangeFails || settings.count(kDevice) == 0) return false;
  settings[kDevice] = kSettings;
  return true;
}

bool FakeDisplaySystem::OpenPanel(const std::wstring& kName, std::uintptr_t* pHandle) {
  // Only the exact name \\.\LCD opens, and the handle is always 7. panelOpen counts opens minus
  // ClosePanel calls, so a handle left open shows as a positive count.
  if (!panelPresent || kName != L"\\\\.\\LCD") {
    mLastError = 2;
    return false;
  }
  ++panelOpen;
  *pHandle = 7;
  return true;
}

bool FakeDisplaySystem::SetPanelBrightness(std::uintptr_t, std::uint8_t policy, std::uint8_t ac,
                                           std::uint8_t dc) {
  if (panelRequestFails) {
    mLastError = 1;
    return false;
  }
  // panelRequest holds the last successful request; a failed request leaves the previous bytes.
  panelRequest = {policy, ac, dc};
  return true;
}

void FakeDisplaySystem::ClosePanel(std::uintptr_t) { --panelOpen; }

}  // namespace portwardentest
