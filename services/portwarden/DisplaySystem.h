#pragma once

// What Portwarden asks of the operating system about its displays: the active display
// paths, the registry's EDID values, the monitor devices of a display adapter, the display
// monitors with their physical monitors, the monitor-configuration (DDC/CI) calls, display
// settings and the built-in panel's brightness. The service runs on the desk-backed system;
// tests give their own.
//
// Handles are opaque numbers owned by the system; a physical-monitor handle stays valid
// until DestroyPhysicalMonitor. Calls that fail set LastError.

#include <cstdint>
#include <string>
#include <vector>

namespace portwarden {

struct DisplayPathInfo {
  std::wstring sourceGdiName;      // \\.\DISPLAY1
  std::wstring monitorDevicePath;  // \\?\DISPLAY#<hardware id>#<instance>#{<interface class>}
  std::wstring friendlyName;
  std::uint32_t outputTechnology = 0;
  bool namesRead = true;           // false: the source or target names could not be read
};

struct MonitorDeviceInfo {
  std::wstring deviceName;    // \\.\DISPLAY1\Monitor0
  std::wstring deviceString;  // the description text
  std::wstring deviceId;      // the interface name when asked for it, else MONITOR\<hw>\<class>\<n>
  bool active = false;
};

struct PhysicalMonitor {
  std::uintptr_t handle = 0;
  std::wstring description;
};

struct DisplaySettings {
  std::uint32_t pixelWidth = 0;
  std::uint32_t pixelHeight = 0;
  std::uint32_t orientation = 0;  // 0, 1 (90), 2 (180), 3 (270 degrees)
  std::uint32_t fields = 0;       // which fields a change applies
};

class DisplaySystem {
 public:
  static constexpr std::uint32_t kRegistryBinary = 3;
  static constexpr std::uint32_t kFieldOrientation = 0x80;
  static constexpr std::uint32_t kFieldPixelWidth = 0x80000;
  static constexpr std::uint32_t kFieldPixelHeight = 0x100000;

  enum class RegistryResult {
    kOk,
    kNoKey,      // the key does not open
    kNoValue,    // the value is missing or unreadable
    kTooLarge,   // the value is longer than the buffer offered
  };

  virtual ~DisplaySystem();

  // The active display paths in the system's order, and the number of modes; false when
  // the configuration cannot be queried.
  virtual bool QueryActivePaths(std::vector<DisplayPathInfo>* pPaths, std::uint32_t* pModeCount) = 0;

  // A value under the local-machine hive of at most kMaxSize bytes.
  virtual RegistryResult QueryRegistryValue(const std::wstring& kKey, const std::wstring& kName,
                                            std::size_t maxSize, std::uint32_t* pType,
                                            std::vector<std::uint8_t>* pData) = 0;
  // The names of a key's subkeys; false when the key does not open.
  virtual bool ListRegistrySubkeys(const std::wstring& kKey, std::vector<std::wstring>* pNames) = 0;

  // Monitor device kIndex of the display adapter kAdapter; false when there is none.
  virtual bool EnumMonitorDevice(const std::wstring& kAdapter, std::uint32_t index,
                                 bool interfaceName, MonitorDeviceInfo* pDevice) = 0;

  // The display monitors of the desktop in the system's order.
  virtual std::vector<std::uintptr_t> EnumDisplayMonitors() = 0;
  virtual bool DisplayMonitorDeviceName(std::uintptr_t monitor, std::wstring* pName) = 0;
  virtual bool PhysicalMonitorCount(std::uintptr_t monitor, std::uint32_t* pCount) = 0;
  virtual bool GetPhysicalMonitors(std::uintptr_t monitor, std::uint32_t count,
                                   std::vector<PhysicalMonitor>* pMonitors) = 0;
  virtual void DestroyPhysicalMonitor(std::uintptr_t handle) = 0;

  // DDC/CI through a physical-monitor handle.
  virtual bool CapabilitiesStringLength(std::uintptr_t handle, std::uint32_t* pLength) = 0;
  // Fills pBuffer (kLength bytes) with the NUL-terminated capability string.
  virtual bool CapabilitiesRequestAndReply(std::uintptr_t handle, char* pBuffer,
                                           std::uint32_t length) = 0;
  virtual bool GetVcpFeature(std::uintptr_t handle, std::uint8_t code, std::uint32_t* pCurrent,
                             std::uint32_t* pMaximum) = 0;
  virtual bool SetVcpFeature(std::uintptr_t handle, std::uint8_t code, std::uint32_t value) = 0;

  // The settings stored for a display device, and applying (and storing) a change.
  virtual bool ReadRegistryDisplaySettings(const std::wstring& kDevice, DisplaySettings* pSettings) = 0;
  virtual bool ChangeDisplaySettings(const std::wstring& kDevice, const DisplaySettings& kSettings) = 0;

  // The built-in panel device.
  virtual bool OpenPanel(const std::wstring& kName, std::uintptr_t* pHandle) = 0;
  virtual bool SetPanelBrightness(std::uintptr_t handle, std::uint8_t policy, std::uint8_t ac,
                                  std::uint8_t dc) = 0;
  virtual void ClosePanel(std::uintptr_t handle) = 0;

  // The system error code (an unsigned word) of the last failed call on this thread.
  virtual std::uint32_t LastError() const = 0;
};

}  // namespace portwarden
