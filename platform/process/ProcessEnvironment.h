#pragma once

// Facts about the running process for log files and their names.

#include <cstdint>
#include <string>

namespace platform {

class ProcessEnvironment {
 public:
  // The user's own temporary folder, without a trailing slash: $TMPDIR when it names by an
  // absolute path a real folder (no link) of the effective user that no one else may
  // write; else a folder of the user's under /tmp, created 0700 and checked the same way,
  // since /tmp itself is shared with every user. Empty with *pError set when neither can be
  // used.
  static std::string TempFolder(std::string* pError = nullptr);
  // TempFolder with the value of $TMPDIR (null when unset) and the fallback folder given.
  static std::string TempFolderOf(const char* pTmpdir, const std::string& kFallback,
                                  std::string* pError);
  static std::uint32_t ProcessId();
  // The kernel's id of the calling thread (what process listings show).
  static std::uint32_t ThreadId();
};

}  // namespace platform
