/*
 * Supplies the loader that opens libChipgate.so from one folder and wraps the opened library as a
 * ChipgateModule whose Symbol looks exports up by name. The wrapper owns the library, so it stays
 * open exactly as long as the module lives.
 */
#include "hubwarden/ChipgateModule.h"

#include "module/SharedLibrary.h"

namespace hubwarden {

namespace {

class SharedChipgate final : public ChipgateModule {
 public:
  explicit SharedChipgate(std::unique_ptr<platform::SharedLibrary> library)
      : mLibrary(std::move(library)) {}
  void* Symbol(const char* kName) override {
    std::string error;
    // The error text is dropped, so a missing export shows only as a null address.
    return mLibrary->Symbol(kName, &error);
  }

 private:
  std::unique_ptr<platform::SharedLibrary> mLibrary;
};

}  // namespace

ChipgateLoader ChipgateBesideProgram(const std::string& kFolder) {
  // The folder is captured by value, so the loader outlives the caller's string, and each call
  // makes a new Open and a new module.
  return [kFolder]() -> std::unique_ptr<ChipgateModule> {
    // An absolute path only: neither the search path nor the current folder may supply it.
    if (kFolder.empty() || kFolder.front() != '/') return nullptr;
    std::string error;
    std::unique_ptr<platform::SharedLibrary> library =
        platform::SharedLibrary::Open(kFolder + "/libChipgate.so", &error);
    if (!library) return nullptr;
    return std::make_unique<SharedChipgate>(std::move(library));
  };
}

}  // namespace hubwarden
