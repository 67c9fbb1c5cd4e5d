/*
 * Implements the Portwarden display-system interface on top of an osdisplay::DisplaySystem member
 * built from a desk path, so every display call the service makes goes through that member. It
 * also keeps the osdisplay monitor records from the most recent EnumDisplayMonitors call next to
 * it.
 */
#pragma once

// The display system Portwarden runs on: the operating-system display interfaces of the
// simulated desk (the desk named by ORBIS_SIM_DESK).

#include <string>

#include "osdisplay/DisplaySystem.h"
#include "portwarden/DisplaySystem.h"

namespace portwarden {

class DeskDisplaySystem final : public DisplaySystem {
 public:
  // The desk path is moved into mSystem and nothing else is set up, so mMonitors stays empty until
  // EnumDisplayMonitors runs.
  explicit DeskDisplaySystem(std::string deskPath = "") : mSystem(std::move(deskPath)) {}

  bool QueryActivePaths(std::vector<DisplayPathInfo>* pPaths, std::uint32_t* pModeCount) override;
  RegistryResult QueryRegistryValue(const std::wstring& kKey, const std::wstring& kName,
                                    std::size_t maxSize, std::uint32_t* pType,
                                    std::vector<std::uint8_t>* pData) override;
  bool ListRegistrySubkeys(const std::wstring& kKey, std::vector<std::wstring>* pNames) override;
  bool EnumMonitorDevice(const std::wstring& kAdapter, std::uint32_t index, bool interfaceName,
                         MonitorDeviceInfo* pDevice) override;
  // Monitors come back as plain numbers; the records they came from replace the previous contents
  // of mMonitors on each call.
  std::vector<std::uintptr_t> EnumDisplayMonitors() override;
  bool DisplayMonitorDeviceName(std::uintptr_t monitor, std::wstring* pName) override;
  bool PhysicalMonitorCount(std::uintptr_t monitor, std::uint32_t* pCount) override;
  bool GetPhysicalMonitors(std::uintptr_t monitor, std::uint32_t count,
                           std::vector<PhysicalMonitor>* pMonitors) override;
  void DestroyPhysicalMonitor(std::uintptr_t handle) override;
  bool CapabilitiesStringLength(std::uintptr_t handle, std::uint32_t* pLength) override;
  bool CapabilitiesRequestAndReply(std::uintptr_t handle, char* pBuffer, std::uint32_t length) override;
  bool GetVcpFeature(std::uintptr_t handle, std::uint8_t code, std::uint32_t* pCurrent,
                     std::uint32_t* pMaximum) override;
  bool SetVcpFeature(std::uintptr_t handle, std::uint8_t code, std::uint32_t value) override;
  bool ReadRegistryDisplaySettings(const std::wstring& kDevice, DisplaySettings* pSettings) override;
  bool ChangeDisplaySettings(const std::wstring& kDevice, const DisplaySettings& kSettings) override;
  bool OpenPanel(const std::wstring& kName, std::uintptr_t* pHandle) override;
  bool SetPanelBrightness(std::uintptr_t handle, std::uint8_t policy, std::uint8_t ac,
                          std::uint8_t dc) override;
  void ClosePanel(std::uintptr_t handle) override;
  // Being const, reading the error changes neither mSystem nor mMonitors, so callers can read it
  // right after the call that failed.
  std::uint32_t LastError() const override;

 private:
  // Held by value, so its lifetime is exactly that of this object and no other object shares it.
  osdisplay::DisplaySystem mSystem;
  std::vector<osdisplay::DisplayMonitorInfo> mMonitors;  // of the last EnumDisplayMonitors
};

}  // namespace portwarden
