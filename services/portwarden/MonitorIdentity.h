#pragma once

// One active display path as the display list knows it.

#include <cstdint>
#include <string>
#include <vector>

namespace portwarden {

struct MonitorIdentity {
  std::wstring gdiDeviceName;      // the path's source, \\.\DISPLAY1
  std::vector<std::uint8_t> edid;
  std::wstring modelName;          // trailing blanks, tabs and line ends removed
  std::wstring serialNumber;
  std::int32_t pathIndex = 0;      // active monitor devices of the source before this one
};

}  // namespace portwarden
