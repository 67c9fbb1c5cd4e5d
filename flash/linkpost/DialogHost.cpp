/*
 * Loads the dialog library once, resolves both show entries from it, and runs a caller's function
 * inside the library's window by passing a typed trampoline plus the function's address as an
 * untyped context. Each show first checks that a window is possible and that loading succeeded,
 * then turns the library's result code and reason text into true or a logged false.
 */
#include "DialogHost.h"

#include <dlfcn.h>

#include <cstdlib>

namespace linkpost {
namespace {

constexpr size_t kReasonSize = 256;

// An empty value counts as unset, so an empty DISPLAY does not allow a window.
bool Named(const char* pVariable) {
  const char* pValue = std::getenv(pVariable);
  return pValue != nullptr && *pValue != '\0';
}

// The library calls back through this plain function; it casts the context back to the
// std::function the show method passed, so the View here must match the one used there.
template <typename View>
void RunFunction(View& view, void* pContext) {
  (*static_cast<const std::function<void(View&)>*>(pContext))(view);
}

}  // namespace

DialogHost::DialogHost(std::string kLibrary, const IspLog& kLog) : mLibraryPath(std::move(kLibrary)), mLog(kLog) {}

bool DialogHost::WindowsPossible() {
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) return true;
  // Only asks whether it is there; a library found this way is released again at once.
  void* pGui = ::dlopen("libQt6Gui.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (pGui == nullptr) return false;
  ::dlclose(pGui);
  return true;
}

bool DialogHost::Load() {
  if (mShowOption != nullptr) return true;
  if (mLoadFailed) return false;
  // RTLD_NODELETE keeps the library mapped even if its handle is closed.
  void* pHandle = ::dlopen(mLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (pHandle != nullptr) {
    mShowOption = reinterpret_cast<ShowOptionDialogFunction>(::dlsym(pHandle, kShowOptionDialogExport));
    mShowChooser = reinterpret_cast<ShowDeviceChooserFunction>(::dlsym(pHandle, kShowDeviceChooserExport));
  }
  // Both entries are needed; a library that has only one is treated as missing, and neither
  // pointer is kept.
  if (mShowOption == nullptr || mShowChooser == nullptr) {
    const char* pError = ::dlerror();
    mLog.Printf("Load dialog library fail: %s", pError != nullptr ? pError : mLibraryPath.c_str());
    mShowOption = nullptr;
    mShowChooser = nullptr;
    // Tried once: a missing library stays missing for the life of the process.
    mLoadFailed = true;
    return false;
  }
  return true;
}

bool DialogHost::Answer(int result, const char* pReason) const {
  if (result == kDialogsShown) return true;
  if (result == kDialogsNoWindow) {
    mLog.Printf("Dialog shown without a window: %s", pReason);
    return false;
  }
  mLog.Printf("Dialog window fail: %s", pReason);
  return false;
}

bool DialogHost::ShowOption(const std::function<void(OptionDialogView&)>& kRun) {
  if (!WindowsPossible() || !Load()) return false;
  char reason[kReasonSize] = "";
  return Answer(mShowOption(&RunFunction<OptionDialogView>, const_cast<void*>(static_cast<const void*>(&kRun)), reason,
                            sizeof(reason)),
                reason);
}

bool DialogHost::ShowChooser(const std::function<void(DeviceChooserView&)>& kRun) {
  if (!WindowsPossible() || !Load()) return false;
  char reason[kReasonSize] = "";
  return Answer(mShowChooser(&RunFunction<DeviceChooserView>, const_cast<void*>(static_cast<const void*>(&kRun)),
                             reason, sizeof(reason)),
                reason);
}

}  // namespace linkpost
