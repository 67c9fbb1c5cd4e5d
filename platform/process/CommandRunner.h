#pragma once

// Command lines meant for the target system's command interpreter (service control and the
// like). They have no meaning on this platform and could act on something else of the same
// name, so the runner records each request and runs nothing: in the process's list, and as
// a line in the file named by ORBIS_COMMAND_LOG when that is set.

#include <string>
#include <vector>

namespace platform {

class CommandRunner {
 public:
  static constexpr const char* kLogVariable = "ORBIS_COMMAND_LOG";

  // Records kLine; the interpreter's result for a request it never sees is 0.
  static int Run(const std::string& kLine);

  // Every request of this process so far, oldest first.
  static std::vector<std::string> Requests();
};

}  // namespace platform
