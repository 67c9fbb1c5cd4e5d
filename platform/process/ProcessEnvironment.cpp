/*
 * Reports process and thread ids and chooses a temporary folder. $TMPDIR is used when
 * RuntimeDir::CheckFolder accepts it; otherwise a per-user fallback is used, which EnsureFolder
 * creates or checks.
 */
#include "process/ProcessEnvironment.h"

#include "runtime/RuntimeDir.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string ProcessEnvironment::TempFolder(std::string* pError) {
  return TempFolderOf(std::getenv("TMPDIR"), "/tmp/orbis-temp-" + std::to_string(geteuid()),
                      pError);
}

std::string ProcessEnvironment::TempFolderOf(const char* pTmpdir, const std::string& kFallback,
                                             std::string* pError) {
  std::string folder = pTmpdir != nullptr ? pTmpdir : "";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!folder.empty() && RuntimeDir::CheckFolder(folder, nullptr)) return folder;
  if (!RuntimeDir::EnsureFolder(kFallback, pError)) return {};
  return kFallback;
}

std::uint32_t ProcessEnvironment::ProcessId() { return static_cast<std::uint32_t>(getpid()); }

// gettid gives the kernel's thread id, which equals the process id in the main thread.
std::uint32_t ProcessEnvironment::ThreadId() { return static_cast<std::uint32_t>(gettid()); }

}  // namespace platform
