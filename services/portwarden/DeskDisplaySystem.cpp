/*
 * Wraps the osdisplay system object mSystem for portwarden, copying each osdisplay record into
 * portwarden's own structs. Monitor and device handles cross this layer as std::uintptr_t and are
 * cast back to osdisplay handle types on each call. EnumDisplayMonitors caches the monitor list in
 * mMonitors, and DisplayMonitorDeviceName answers only from that cache, so names are found only
 * after an enumeration. Most methods return the osdisplay call's success flag unchanged.
 */
#include "portwarden/DeskDisplaySystem.h"

#include "text/TextConvert.h"

namespace portwarden {

namespace {

// Turns an integer handle back into a physical monitor handle, reversing the cast made in
// GetPhysicalMonitors.
osdisplay::PhysicalMonitorHandle Handle(std::uintptr_t handle) {
  return reinterpret_cast<osdisplay::PhysicalMonitorHandle>(handle);
}

}  // namespace

bool DeskDisplaySystem::QueryActivePaths(std::vector<DisplayPathInfo>* pPaths,
                                         std::uint32_t* pModeCount) {
  std::vector<osdisplay::DisplayPath> paths;
  // pModeCount is passed through to the query. pPaths is cleared only after success, so on failure
  // the caller's vector is left as it was.
  if (!mSystem.QueryActivePaths(paths, *pModeCount)) return false;
  pPaths->clear();
  for (const osdisplay::DisplayPath& kPath : paths) {
    pPaths->push_back({kPath.sourceDeviceName, kPath.monitorDevicePath, kPath.targetFriendlyName,
                       kPath.outputTechnology, kPath.sourceNameRead && kPath.targetNameRead});
  }
  return true;
}

DisplaySystem::RegistryResult DeskDisplaySystem::QueryRegistryValue(
    const std::wstring& kKey, const std::wstring& kName, std::size_t maxSize, std::uint32_t* pType,
    std::vector<std::uint8_t>* pData) {
  // The checks run in order: missing key, then missing value, then oversize data. For example, an
  // 8-byte value with a maxSize of 4 gives kTooLarge. pType and pData are written only on kOk.
  if (!mSystem.RegistryKeyExists(kKey)) return RegistryResult::kNoKey;
  osdisplay::RegistryValue value;
  if (!mSystem.RegistryQueryValue(kKey, kName, value)) return RegistryResult::kNoValue;
  if (value.data.size() > maxSize) return RegistryResult::kTooLarge;
  *pType = value.type;
  *pData = std::move(value.data);
  return RegistryResult::kOk;
}

bool DeskDisplaySystem::ListRegistrySubkeys(const std::wstring& kKey, std::vector<std::wstring>* pNames) {
  return mSystem.RegistryEnumSubkeys(kKey, *pNames);
}

bool DeskDisplaySystem::EnumMonitorDevice(const std::wstring& kAdapter, std::uint32_t index,
                                          bool interfaceName, MonitorDeviceInfo* pDevice) {
  osdisplay::MonitorDevice device;
  if (!mSystem.EnumMonitorDevices(kAdapter, index, interfaceName, device)) return false;
  pDevice->deviceName = device.deviceName;
  pDevice->deviceString = device.deviceString;
  pDevice->deviceId = device.deviceId;
  // A device counts as active only when kDeviceActive is set in its state flags.
  pDevice->active = (device.stateFlags & osdisplay::kDeviceActive) != 0;
  return true;
}

std::vector<std::uintptr_t> DeskDisplaySystem::EnumDisplayMonitors() {
  // The cache is cleared first, so a failed enumeration leaves it empty and returns no handles.
  mMonitors.clear();
  std::vector<std::uintptr_t> handles;
  if (!mSystem.EnumDisplayMonitors(mMonitors)) return handles;
  for (const osdisplay::DisplayMonitorInfo& kMonitor : mMonitors) handles.push_back(kMonitor.handle);
  return handles;
}

bool DeskDisplaySystem::DisplayMonitorDeviceName(std::uintptr_t monitor, std::wstring* pName) {
  // Searches the monitors cached by the latest EnumDisplayMonitors; an unknown handle returns
  // false and leaves pName alone.
  for (const osdisplay::DisplayMonitorInfo& kMonitor : mMonitors) {
    if (kMonitor.handle == monitor) {
      *pName = kMonitor.deviceName;
      return true;
    }
  }
  return false;
}

bool DeskDisplaySystem::PhysicalMonitorCount(std::uintptr_t monitor, std::uint32_t* pCount) {
  return mSystem.GetNumberOfPhysicalMonitors(monitor, *pCount);
}

bool DeskDisplaySystem::GetPhysicalMonitors(std::uintptr_t monitor, std::uint32_t count,
                                            std::vector<PhysicalMonitor>* pMonitors) {
  // count records are allocated before the call for it to fill. The description field is converted
  // with a bound of 128.
  std::vector<osdisplay::PhysicalMonitor> records(count);
  if (!mSystem.GetPhysicalMonitors(monitor, count, records.data())) return false;
  pMonitors->clear();
  for (const osdisplay::PhysicalMonitor& kRecord : records) {
    pMonitors->push_back({reinterpret_cast<std::uintptr_t>(kRecord.handle),
                          platform::Utf16ToWide(platform::Utf16FromField(kRecord.description, 128))});
  }
  return true;
}

void DeskDisplaySystem::DestroyPhysicalMonitor(std::uintptr_t handle) {
  mSystem.DestroyPhysicalMonitor(Handle(handle));
}

bool DeskDisplaySystem::CapabilitiesStringLength(std::uintptr_t handle, std::uint32_t* pLength) {
  return mSystem.GetCapabilitiesStringLength(Handle(handle), *pLength);
}

bool DeskDisplaySystem::CapabilitiesRequestAndReply(std::uintptr_t handle, char* pBuffer,
                                                    std::uint32_t length) {
  return mSystem.CapabilitiesRequestAndCapabilitiesReply(Handle(handle), pBuffer, length);
}

bool DeskDisplaySystem::GetVcpFeature(std::uintptr_t handle, std::uint8_t code,
                                      std::uint32_t* pCurrent, std::uint32_t* pMaximum) {
  osdisplay::VcpCodeType type;
  // The VCP code type the call reports is discarded; only the current and maximum values reach the
  // caller.
  return mSystem.GetVCPFeatureAndVCPFeatureReply(Handle(handle), code, &type, *pCurrent, *pMaximum);
}

bool DeskDisplaySystem::SetVcpFeature(std::uintptr_t handle, std::uint8_t code, std::uint32_t value) {
  return mSystem.SetVCPFeature(Handle(handle), code, value);
}

bool DeskDisplaySystem::ReadRegistryDisplaySettings(const std::wstring& kDevice,
                                                    DisplaySettings* pSettings) {
  osdisplay::DisplaySettings settings;
  settings.size = sizeof settings;
  // Only width, height, orientation and fields are copied back from the registry settings.
  if (!mSystem.EnumDisplaySettings(kDevice, osdisplay::SettingsMode::Registry, settings)) return false;
  pSettings->pixelWidth = settings.pelsWidth;
  pSettings->pixelHeight = settings.pelsHeight;
  pSettings->orientation = settings.orientation;
  pSettings->fields = settings.fields;
  return true;
}

bool DeskDisplaySystem::ChangeDisplaySettings(const std::wstring& kDevice,
                                              const DisplaySettings& kSettings) {
  osdisplay::DisplaySettings settings;
  settings.size = sizeof settings;
  settings.pelsWidth = kSettings.pixelWidth;
  settings.pelsHeight = kSettings.pixelHeight;
  settings.orientation = kSettings.orientation;
  settings.fields = kSettings.fields;
  // kUpdateRegistry is passed, and only kDisplayChangeSuccessful counts as success; any other
  // result returns false.
  return mSystem.ChangeDisplaySettingsEx(kDevice, settings, osdisplay::kUpdateRegistry) ==
         osdisplay::kDisplayChangeSuccessful;
}

bool DeskDisplaySystem::OpenPanel(const std::wstring& kName, std::uintptr_t* pHandle) {
  const osdisplay::DeviceHandle kDevice = mSystem.OpenDevice(kName);
  // An invalid device returns false and leaves pHandle unset.
  if (kDevice == osdisplay::kInvalidDevice) return false;
  *pHandle = static_cast<std::uintptr_t>(kDevice);
  return true;
}

bool DeskDisplaySystem::SetPanelBrightness(std::uintptr_t handle, std::uint8_t policy,
                                           std::uint8_t ac, std::uint8_t dc) {
  // The input is three bytes in the order policy, AC, DC, and no output buffer is passed.
  const std::uint8_t kInput[3] = {policy, ac, dc};
  std::uint32_t returned = 0;
  return mSystem.DeviceIoControl(static_cast<osdisplay::DeviceHandle>(handle),
                                 osdisplay::kIoctlSetDisplayBrightness, kInput, sizeof kInput,
                                 nullptr, 0, &returned);
}

void DeskDisplaySystem::ClosePanel(std::uintptr_t handle) {
  mSystem.CloseDevice(static_cast<osdisplay::DeviceHandle>(handle));
}

// Reads the last error through osdisplay::DisplaySystem directly, not through mSystem.
std::uint32_t DeskDisplaySystem::LastError() const { return osdisplay::DisplaySystem::LastError(); }

}  // namespace portwarden
