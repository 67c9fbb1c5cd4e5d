#pragma once

// A display system held in memory, for the display list and monitor operation tests.
// Tests fill the tables directly; Add builds one ordinary monitor on its own adapter.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "portwarden/DisplaySystem.h"

namespace portwardentest {

using portwarden::DisplayPathInfo;
using portwarden::DisplaySettings;
using portwarden::DisplaySystem;
using portwarden::MonitorDeviceInfo;
using portwarden::PhysicalMonitor;

class FakeDisplaySystem : public DisplaySystem {
 public:
  struct Value {
    std::uint32_t type = kRegistryBinary;
    std::vector<std::uint8_t> data;
  };
  struct Device {
    MonitorDeviceInfo info;      // deviceId holds the instance id
    std::wstring interfaceName;  // returned as deviceId when asked for interface names
  };
  struct DisplayMonitor {
    std::wstring gdiName;
    std::vector<PhysicalMonitor> physical;
    bool countFails = false;
  };
  struct Ddc {
    std::string capabilities;
    int lengthFailures = 0;          // next N length queries fail
    bool overrideLength = false;
    std::uint32_t reportedLength = 0;
    bool capabilitiesFail = false;
    std::map<std::uint8_t, std::pair<std::uint32_t, std::uint32_t>> vcp;  // current, maximum
    int readFailures = 0;
    int writeFailures = 0;
    bool ignoreWrites = false;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> writes;
    std::vector<std::uint8_t> reads;
    std::vector<std::uint32_t> requestedLengths;
  };

  // One monitor: adapter \\.\DISPLAY<n>, an active path, its registry EDID, one monitor
  // device and one display monitor with one physical monitor (handle 100 * n).
  void Add(int n, const std::wstring& kHardwareId, const std::vector<std::uint8_t>& kEdid,
           const std::wstring& kDescription = L"Generic PnP Monitor");
  static std::wstring Adapter(int n) { return L"\\\\.\\DISPLAY" + std::to_wstring(n); }
  static std::wstring DevicePath(const std::wstring& kHardwareId, int n);
  static std::wstring ParametersKey(const std::wstring& kHardwareId, int n);

  bool QueryActivePaths(std::vector<DisplayPathInfo>* pPaths, std::uint32_t* pModeCount) override;
  RegistryResult QueryRegistryValue(const std::wstring& kKey, const std::wstring& kName,
                                    std::size_t maxSize, std::uint32_t* pType,
                                    std::vector<std::uint8_t>* pData) override;
  bool ListRegistrySubkeys(const std::wstring& kKey, std::vector<std::wstring>* pNames) override;
  bool EnumMonitorDevice(const std::wstring& kAdapter, std::uint32_t index, bool interfaceName,
                         MonitorDeviceInfo* pDevice) override;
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
  std::uint32_t LastError() const override { return mLastError; }

  bool pathsFail = false;
  std::vector<DisplayPathInfo> paths;
  std::map<std::wstring, std::map<std::wstring, Value>> registry;  // key -> name -> value
  std::map<std::wstring, std::vector<Device>> devices;             // adapter -> devices
  std::vector<DisplayMonitor> displayMonitors;
  std::map<std::uintptr_t, Ddc> ddc;
  std::multiset<std::uintptr_t> destroyed;
  std::set<std::uintptr_t> handedOut;
  std::map<std::wstring, DisplaySettings> settings;
  bool settingsReadFails = false;
  bool settingsChangeFails = false;
  int enumerations = 0;  // QueryActivePaths calls
  bool panelPresent = true;
  bool panelRequestFails = false;
  std::vector<std::uint8_t> panelRequest;  // policy, ac, dc of the last request
  int panelOpen = 0;

 private:
  std::uint32_t mLastError = 0;
};

}  // namespace portwardentest
