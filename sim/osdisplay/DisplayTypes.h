#pragma once

// Records, handles, flags and error codes of the operating system's display interfaces
// (see DisplaySystem). Wide texts are std::wstring; the physical-monitor record keeps its
// fixed 128-unit UTF-16 description.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace osdisplay {

// The system's error codes that DisplaySystem::LastError reports.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorInvalidFunction = 1;   // unknown device control code
constexpr uint32_t kErrorFileNotFound = 2;      // no such device, display or registry key
constexpr uint32_t kErrorInvalidHandle = 6;     // unknown or destroyed handle
constexpr uint32_t kErrorGenFailure = 31;       // an injected failure, or the desk unreadable
constexpr uint32_t kErrorNotSupported = 50;     // the monitor lacks the VCP code
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorBusy = 170;            // the monitor answers busy
constexpr uint32_t kErrorTimeout = 1460;        // the monitor does not answer over DDC/CI

// One active display path.
// The names come from two queries per path that may fail on their own (the monitor's
// switches "sourceNameFails" and "targetNameFails"): a false flag means that query failed
// and its fields are empty.
struct DisplayPath {
  bool sourceNameRead = true;
  bool targetNameRead = true;
  std::wstring sourceDeviceName;   // the source's GDI device name, "\\.\DISPLAY1"
  std::wstring targetFriendlyName; // the monitor's friendly name
  // "\\?\DISPLAY#<hardware id>#<instance>#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}"
  std::wstring monitorDevicePath;
  uint32_t outputTechnology = 0;
};

// State flags of a monitor device.
constexpr uint32_t kDeviceActive = 0x1;
constexpr uint32_t kDeviceAttached = 0x2;

// One monitor device of a GDI display device.
struct MonitorDevice {
  std::wstring deviceName;    // "\\.\DISPLAY1\Monitor0"
  std::wstring deviceString;  // the description text, "Generic PnP Monitor"
  // With interface names: the device path as in DisplayPath::monitorDevicePath.
  // Without: "MONITOR\<hardware id>\{4d36e96e-e325-11ce-bfc1-08002be10318}\0001".
  std::wstring deviceId;
  uint32_t stateFlags = 0;
};

// Registry value types.
constexpr uint32_t kRegistryString = 1;
constexpr uint32_t kRegistryBinary = 3;

struct RegistryValue {
  uint32_t type = 0;
  std::vector<uint8_t> data;  // a string value is UTF-16LE with its terminating NUL

  // A string value's text up to its first NUL (any type is read as UTF-16LE).
  std::wstring Text() const;
};

// A display monitor of the desktop: one per GDI display device that drives a monitor.
using DisplayMonitorHandle = std::uintptr_t;

struct DisplayMonitorInfo {
  DisplayMonitorHandle handle = 0;
  std::wstring deviceName;  // "\\.\DISPLAY1"
  int left = 0, top = 0, right = 0, bottom = 0;
  bool primary = false;
};

// A physical monitor: the handle DDC/CI calls take. Each GetPhysicalMonitors call hands
// out new handles, valid in this process until DestroyPhysicalMonitor.
using PhysicalMonitorHandle = void*;

struct PhysicalMonitor {
  PhysicalMonitorHandle handle = nullptr;
  char16_t description[128] = {};
};
static_assert(offsetof(PhysicalMonitor, description) == sizeof(void*),
              "a handle, then the 128-unit description");
static_assert(sizeof(PhysicalMonitor) == sizeof(void*) + 256, "physical-monitor record size");

enum class VcpCodeType : uint32_t { Momentary = 0, SetParameter = 1 };

// Display settings fields.
constexpr uint32_t kFieldPosition = 0x20;
constexpr uint32_t kFieldOrientation = 0x80;
constexpr uint32_t kFieldPelsWidth = 0x80000;
constexpr uint32_t kFieldPelsHeight = 0x100000;
constexpr uint32_t kFieldDisplayFrequency = 0x400000;

// Orientation values.
constexpr uint32_t kOrientationDefault = 0;
constexpr uint32_t kOrientation90 = 1;
constexpr uint32_t kOrientation180 = 2;
constexpr uint32_t kOrientation270 = 3;

struct DisplaySettings {
  uint16_t size = 0;  // the caller sets sizeof(DisplaySettings); anything else is refused
  uint32_t fields = 0;
  int32_t positionX = 0;
  int32_t positionY = 0;
  uint32_t orientation = 0;
  uint32_t pelsWidth = 0;
  uint32_t pelsHeight = 0;
  uint32_t displayFrequency = 0;
};

enum class SettingsMode { Current, Registry };

// ChangeDisplaySettingsEx flags and results.
constexpr uint32_t kUpdateRegistry = 0x1;
constexpr int32_t kDisplayChangeSuccessful = 0;
constexpr int32_t kDisplayChangeFailed = -1;
constexpr int32_t kDisplayChangeBadMode = -2;
constexpr int32_t kDisplayChangeBadParam = -5;

// Devices opened by name (the built-in panel "\\.\LCD").
using DeviceHandle = std::intptr_t;
constexpr DeviceHandle kInvalidDevice = -1;

// Device control code: set the built-in panel's brightness. Input: 3 bytes (policy, AC
// level, DC level); no output.
constexpr uint32_t kIoctlSetDisplayBrightness = 0x23049C;

}  // namespace osdisplay
