#pragma once

// The operating system's display interfaces, backed by the simulated desk (CMake target
// orbis_osdisplay). What Portwarden and Signalmast ask of the system: the active display
// paths, the registry's EDID values, the monitor devices of a display device, the display
// monitors and their physical monitors, DDC/CI (capability string, VCP get and set), the
// display settings (orientation, size) and the built-in panel's brightness.
//
// How the desk appears (see simdesk::DeskMonitor for the desk's fields):
// - Every monitor with "videoPort" belongs to the GDI display device \\.\DISPLAY<display>.
//   Its monitor device is \\.\DISPLAY<n>\Monitor<k>, k counting that display's monitors
//   in desk order (a monitor with the switch "deviceHidden" is neither listed nor
//   counted). An "active" one is also an active display path and a physical monitor of
//   the display monitor of \\.\DISPLAY<n>; several on one display are one display monitor
//   with several physical monitors.
// - Registry, under the local-machine hive: for each such monitor
//     SYSTEM\CurrentControlSet\Enum\DISPLAY\<hardware id>\<instance>          value "Driver"
//     SYSTEM\CurrentControlSet\Enum\DISPLAY\<hardware id>\<instance>\Device Parameters
//                                                                          value "EDID"
//   The driver text is "{4d36e96e-e325-11ce-bfc1-08002be10318}\<NNNN>", NNNN the monitor's
//   desk index in four digits, matching the device id of MonitorDevice. The monitor's
//   "registry" entry removes the keys ("key": false), changes the EDID value's type or
//   bytes. A monitor's "devicePath" replaces its device path; its second and third '#'
//   parts then name the hardware id and instance. Key and value names compare without
//   regard to case.
// - The desk's fault switches (DeskMonitor::Faults, Desk::Faults) make the calls fail.
//
// Every call reads the desk file afresh (ORBIS_SIM_DESK, or the path given at
// construction), so separate processes see one desk. Every call that fails sets LastError
// (per thread) to one of the kError codes of DisplayTypes.h; a successful one sets 0.
// Physical-monitor and device handles are process-wide: any DisplaySystem object of the
// process accepts them. All calls are thread-safe.

#include "osdisplay/DisplayTypes.h"

#include <string>
#include <vector>

namespace osdisplay {

class DisplaySystem {
 public:
  // deskPath empty: the desk named by ORBIS_SIM_DESK at each call.
  explicit DisplaySystem(std::string deskPath = "");

  // The error code of this thread's last failed call; 0 after a successful one.
  static uint32_t LastError();

  // --- Display configuration ---
  // The active paths in desk order, and the mode count (two modes per path).
  // Fails (kErrorGenFailure) under the desk's "displayConfigFails" switch or without a desk.
  bool QueryActivePaths(std::vector<DisplayPath>& paths, uint32_t& modeCount) const;

  // Monitor device index of the GDI display device adapterName ("\\.\DISPLAY1"). false
  // (kErrorFileNotFound) past the last one. interfaceName picks the form of deviceId.
  bool EnumMonitorDevices(const std::wstring& kAdapterName, uint32_t index, bool interfaceName,
                          MonitorDevice& device) const;

  // --- Registry (local-machine hive, read only) ---
  bool RegistryKeyExists(const std::wstring& kKey) const;
  // The names of the key's direct subkeys. false (kErrorFileNotFound) for a missing key.
  bool RegistryEnumSubkeys(const std::wstring& kKey, std::vector<std::wstring>& names) const;
  // false (kErrorFileNotFound) for a missing key or value.
  bool RegistryQueryValue(const std::wstring& kKey, const std::wstring& kName,
                          RegistryValue& value) const;

  // --- Display monitors and physical monitors ---
  // The display monitors in order of their display number.
  bool EnumDisplayMonitors(std::vector<DisplayMonitorInfo>& monitors) const;
  // false (kErrorGenFailure) under "physicalMonitorsFail"; kErrorInvalidHandle for a
  // display monitor that no longer exists.
  bool GetNumberOfPhysicalMonitors(DisplayMonitorHandle monitor, uint32_t& count) const;
  // Fills count records with new handles; count must be the current number
  // (kErrorInvalidParameter otherwise).
  bool GetPhysicalMonitors(DisplayMonitorHandle monitor, uint32_t count,
                           PhysicalMonitor* pMonitors) const;
  bool DestroyPhysicalMonitor(PhysicalMonitorHandle handle) const;
  // Handles handed out and not yet destroyed, process-wide (for tests of release rules).
  static size_t LivePhysicalMonitorCount();

  // --- DDC/CI (monitor configuration) ---
  // One transfer each. Errors: kErrorInvalidHandle, kErrorTimeout (no answer, monitor
  // gone), kErrorBusy, kErrorNotSupported (no such VCP code), kErrorGenFailure (an injected
  // failure).
  // The capability string's length including its terminating NUL.
  bool GetCapabilitiesStringLength(PhysicalMonitorHandle handle, uint32_t& length) const;
  // Writes at most length bytes: the text, cut to length - 1 characters, and a NUL.
  bool CapabilitiesRequestAndCapabilitiesReply(PhysicalMonitorHandle handle, char* pBuffer,
                                               uint32_t length) const;
  bool GetVCPFeatureAndVCPFeatureReply(PhysicalMonitorHandle handle, uint8_t code,
                                       VcpCodeType* pType, uint32_t& current,
                                       uint32_t& maximum) const;
  bool SetVCPFeature(PhysicalMonitorHandle handle, uint8_t code, uint32_t value) const;

  // --- Display settings ---
  // Settings of the GDI display device (the first monitor of that display). settings.size
  // must be sizeof(DisplaySettings). Fails under "displaySettingsFail".
  bool EnumDisplaySettings(const std::wstring& kDeviceName, SettingsMode mode,
                           DisplaySettings& settings) const;
  // Applies the fields named by settings.fields to every monitor of the display. Returns
  // kDisplayChangeSuccessful, or kDisplayChangeBadParam (unknown device, orientation > 3,
  // wrong size), kDisplayChangeBadMode (a zero width or height), kDisplayChangeFailed
  // ("changeDisplaySettingsFails").
  int32_t ChangeDisplaySettingsEx(const std::wstring& kDeviceName,
                                  const DisplaySettings& kSettings, uint32_t flags) const;

  // --- Devices (the built-in panel) ---
  // Opens "\\.\LCD" when the desk has a panel; kInvalidDevice with kErrorFileNotFound
  // otherwise.
  DeviceHandle OpenDevice(const std::wstring& kPath) const;
  // kIoctlSetDisplayBrightness with 3 input bytes stores policy, AC and DC level in the
  // desk. Other codes: kErrorInvalidFunction; a wrong size: kErrorInvalidParameter;
  // the panel's "ioctlFails": kErrorGenFailure.
  bool DeviceIoControl(DeviceHandle device, uint32_t code, const void* pInput,
                       uint32_t inputSize, void* pOutput, uint32_t outputSize,
                       uint32_t* pReturned) const;
  bool CloseDevice(DeviceHandle device) const;

 private:
  std::string DeskPath() const;

  std::string mDeskPath;
};

}  // namespace osdisplay
