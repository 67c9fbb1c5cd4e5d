#include "process/ProcessEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string ProcessEnvironment::TempFolder() {
  const char* pValue = std::getenv("TMPDIR");
  std::string folder = pValue != nullptr ? pValue : "";
  struct stat info {};
  if (folder.empty() || folder[0] != '/' || stat(folder.c_str(), &info) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return "/tmp";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::uint32_t ProcessEnvironment::ProcessId() { return static_cast<std::uint32_t>(getpid()); }

std::uint32_t ProcessEnvironment::ThreadId() { return static_cast<std::uint32_t>(gettid()); }

}  // namespace platform
