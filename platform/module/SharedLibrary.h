#pragma once

// A shared library loaded by absolute path, unloaded when the object goes away.

#include <memory>
#include <string>

namespace platform {

class SharedLibrary {
 public:
  // Loads the library at the absolute path kPath. On failure returns null and sets *pError
  // (when given) to a text naming the library and the loader's reason.
  static std::unique_ptr<SharedLibrary> Open(const std::string& kPath, std::string* pError);

  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Address of an export; null (and *pError set) when the library does not export it.
  void* Symbol(const std::string& kName, std::string* pError) const;

  // Binds an export to a function pointer of the caller's type; null when missing.
  template <typename Function>
  Function Bind(const std::string& kName, std::string* pError) const {
    return reinterpret_cast<Function>(Symbol(kName, pError));
  }

  const std::string& Path() const { return mPath; }

 private:
  SharedLibrary(void* pHandle, std::string kPath) : mpHandle(pHandle), mPath(std::move(kPath)) {}

  void* mpHandle;
  std::string mPath;
};

}  // namespace platform
