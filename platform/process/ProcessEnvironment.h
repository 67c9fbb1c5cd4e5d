#pragma once

// Facts about the running process for log files and their names.

#include <cstdint>
#include <string>

namespace platform {

class ProcessEnvironment {
 public:
  // The temporary folder without a trailing slash: $TMPDIR when it names an existing
  // folder by an absolute path, else /tmp.
  static std::string TempFolder();
  static std::uint32_t ProcessId();
  // The kernel's id of the calling thread (what process listings show).
  static std::uint32_t ThreadId();
};

}  // namespace platform
