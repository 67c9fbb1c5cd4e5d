/*
 * Picks the per-user runtime folder from the environment and creates it, along with any missing
 * parents. It accepts the folder only when a descriptor opened without following links shows a
 * folder owned by the effective user that no one else can write. EnsureFolder creates the folder,
 * then inspects it and tightens its mode. CheckFolder only inspects, and PathOf ensures the folder
 * before joining a plain name to it. Every error text goes to an optional string.
 */
#include "runtime/RuntimeDir.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

// pError may be null when the caller wants only the result.
void SetError(std::string* pError, std::string kText) {
  if (pError != nullptr) *pError = std::move(kText);
}

std::string Env(const char* pName) {
  const char* pValue = std::getenv(pName);
  return pValue != nullptr ? std::string(pValue) : std::string();
}

bool MakeFolder(const std::string& kPath, std::string* pError) {
  // An existing entry counts as success here; InspectFolder decides afterwards whether it is a
  // usable folder.
  if (mkdir(kPath.c_str(), 0700) == 0 || errno == EEXIST) return true;
  // ENOENT means a parent is missing, so the parents are made recursively and the mkdir is retried
  // once. For /a/b/c with only /a present, b is made before c.
  if (errno == ENOENT) {
    const auto slash = kPath.find_last_of('/');
    // slash > 0 stops the recursion at the root, whose prefix would be empty.
    if (slash != std::string::npos && slash > 0) {
      if (!MakeFolder(kPath.substr(0, slash), pError)) return false;
      if (mkdir(kPath.c_str(), 0700) == 0 || errno == EEXIST) return true;
    }
  }
  SetError(pError, "cannot create runtime folder " + kPath + ": " + strerror(errno));
  return false;
}

}  // namespace

std::string RuntimeDir::Location() {
  std::string folder = Env("ORBIS_RUNTIME_DIR");
  if (!folder.empty()) return folder;
  folder = Env("XDG_RUNTIME_DIR");
  // A relative XDG value is ignored and falls through to the /tmp default.
  if (!folder.empty() && folder[0] == '/') return folder + "/orbis";
  return "/tmp/orbis-" + std::to_string(geteuid());
}

std::string RuntimeDir::Ensure(std::string* pError) {
  std::string folder = Location();
  // Failure shows as an empty path; a usable folder is never empty, because EnsureFolder requires
  // it to be absolute.
  if (!EnsureFolder(folder, pError)) return {};
  return folder;
}

bool RuntimeDir::EnsureFolder(const std::string& kPath, std::string* pError) {
  // The path is refused before mkdir so a relative path is never created under the working
  // directory.
  if (kPath.empty() || kPath[0] != '/') {
    SetError(pError, "runtime folder is not an absolute path: \"" + kPath + "\"");
    return false;
  }
  if (!MakeFolder(kPath, pError)) return false;
  return InspectFolder(kPath, true, pError);
}

bool RuntimeDir::CheckFolder(const std::string& kPath, std::string* pError) {
  if (kPath.empty() || kPath[0] != '/') {
    SetError(pError, "folder is not an absolute path: \"" + kPath + "\"");
    return false;
  }
  return InspectFolder(kPath, false, pError);
}

bool RuntimeDir::InspectFolder(const std::string& kPath, bool kRestrict, std::string* pError) {
  // Checked through a descriptor opened without following links, so what is checked is
  // what is used.
  const int fd = open(kPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    SetError(pError, "folder " + kPath +
                         (error == ELOOP || error == ENOTDIR ? " is not a real folder"
                                                             : std::string(": ") + strerror(error)));
    return false;
  }
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (!ok) {
    SetError(pError, "cannot inspect folder " + kPath + ": " + strerror(errno));
  } else if (info.st_uid != geteuid()) {
    SetError(pError, "folder " + kPath + " belongs to another user (uid " +
                         std::to_string(info.st_uid) + ")");
    ok = false;
  } else if ((info.st_mode & 022) != 0) {
    // Others could already have placed entries in it.
    SetError(pError, "folder " + kPath + " is writable by other users");
    ok = false;
  } else if (kRestrict && (info.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
    SetError(pError, "cannot restrict folder " + kPath + ": " + strerror(errno));
    ok = false;
  }
  // The descriptor is closed on every path after a successful open.
  close(fd);
  return ok;
}

std::string RuntimeDir::PathOf(std::string_view kName, std::string* pError) {
  // These names would resolve outside the folder, or be cut at an embedded NUL when passed on as a
  // C string. The check runs before Ensure, so a refused name creates nothing.
  if (kName.empty() || kName == "." || kName == ".." ||
      kName.find('/') != std::string_view::npos || kName.find('\0') != std::string_view::npos) {
    SetError(pError, "not a plain file name: \"" + std::string(kName) + "\"");
    return {};
  }
  std::string folder = Ensure(pError);
  if (folder.empty()) return {};
  folder += '/';
  folder.append(kName.data(), kName.size());
  return folder;
}

}  // namespace platform
