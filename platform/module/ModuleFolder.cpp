/*
 * Finds the folder of the module that holds an address. dladdr names the module's file, realpath
 * makes that name absolute without links, and the text before the last slash is the folder.
 * PathInModuleFolder appends a relative path to that folder.
 */
#include "module/ModuleFolder.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace platform {

std::string ModuleFolderOf(const void* pAddress) {
  Dl_info info{};
  if (dladdr(pAddress, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
    return {};
  }
  // The main program is reported by the name it was started with; resolve it.
  char resolved[PATH_MAX];
  std::string path = info.dli_fname;
  if (realpath(path.c_str(), resolved) != nullptr) {
    path = resolved;
  } else if (realpath("/proc/self/exe", resolved) != nullptr) {
    path = resolved;
  } else {
    return {};
  }
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // A module directly under the root, such as "/prog", gives "/" rather than an empty string.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string PathInModuleFolder(const void* pAddress, std::string_view kRelative) {
  std::string folder = ModuleFolderOf(pAddress);
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  folder.append(kRelative.data(), kRelative.size());
  return folder;
}

}  // namespace platform
