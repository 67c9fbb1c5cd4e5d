#pragma once

// The per-user runtime folder that holds endpoint sockets and lock files. Only its owner
// may enter it, so a socket or lock file found there was made by the same user.

#include <string>
#include <string_view>

namespace platform {

class RuntimeDir {
 public:
  // The folder chosen from the environment, not created: $ORBIS_RUNTIME_DIR when set,
  // else $XDG_RUNTIME_DIR/orbis (when absolute), else /tmp/orbis-<uid>.
  static std::string Location();

  // Location(), created 0700 when missing and checked; empty with *pError set when the
  // folder cannot be used.
  static std::string Ensure(std::string* pError);

  // Creates kPath (and missing parents) 0700 when missing, then checks it: an absolute
  // path to a real folder (not a symlink), owned by the effective user, writable by no one
  // else. Group and other read/search bits are removed. False with *pError set otherwise.
  static bool EnsureFolder(const std::string& kPath, std::string* pError);

  // The checks of EnsureFolder on an existing folder, which is neither created nor changed.
  static bool CheckFolder(const std::string& kPath, std::string* pError);

  // kName inside the ensured runtime folder; empty with *pError set on failure or when
  // kName is not a plain file name.
  static std::string PathOf(std::string_view kName, std::string* pError);

 private:
  static bool InspectFolder(const std::string& kPath, bool kRestrict, std::string* pError);
};

}  // namespace platform
