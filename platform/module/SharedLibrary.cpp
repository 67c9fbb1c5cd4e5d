/*
 * Wraps dlopen, dlsym and dlclose. Open refuses relative paths, so the loader's search path is
 * never consulted, and each loaded object closes its handle when destroyed.
 */
#include "module/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& kPath, std::string* pError) {
  if (kPath.empty() || kPath.front() != '/') {
    if (pError) *pError = "refusing to load a library by relative path: \"" + kPath + "\"";
    return nullptr;
  }
  // Clears any earlier loader error so that the dlerror call below reports this call's reason.
  dlerror();
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here. RTLD_LOCAL keeps
  // the library's symbols from resolving later loads.
  void* handle = dlopen(kPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (pError) {
      const char* reason = dlerror();
      *pError = "cannot load \"" + kPath + "\": " + (reason ? reason : "unknown error");
    }
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, kPath));
}

SharedLibrary::~SharedLibrary() { dlclose(mpHandle); }

void* SharedLibrary::Symbol(const std::string& kName, std::string* pError) const {
  dlerror();
  void* address = dlsym(mpHandle, kName.c_str());
  // A null address is treated as a missing export.
  if (address == nullptr && pError) {
    *pError = "\"" + mPath + "\" has no export \"" + kName + "\"";
  }
  return address;
}

}  // namespace platform
