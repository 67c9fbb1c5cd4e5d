#pragma once

// The processes of the system, read from /proc. A zombie (ended, not yet reaped) does not
// count as running.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ProcessList {
 public:
  // Ids of every running process.
  static std::vector<std::uint32_t> RunningIds();

  // Whether the process exists and has not ended.
  static bool IsAlive(std::uint32_t kPid);

  // Running processes whose executable file name (without folder) equals kFileName, exactly
  // and case-sensitively. The name comes from the executable's path, or, where that cannot be
  // read (another user's process), from the first word of its command line.
  static std::vector<std::uint32_t> FindByName(const std::string& kFileName);
  static bool IsRunning(const std::string& kFileName);
};

}  // namespace platform
