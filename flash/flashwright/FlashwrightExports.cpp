// The two C exports of libFlashwright.so.

#include "flashwright/EngineCodes.h"
#include "flashwright/EnginePaths.h"
#include "flashwright/FlashwrightApi.h"
#include "flashwright/OperateScalerWorker.h"

namespace {

// No exception may leave a C export: the caller is not C++.
int Operate(const char16_t* pCommandLine, int deviceId, intptr_t uiArg1, intptr_t uiArg2,
            int (*reacquire)()) {
  // The setup is built inside the try, so a failure while filling the module directory also
  // becomes a result code.
  try {
    flashwright::WorkerSetup setup;
    // The module directory is looked up on each call; the console is left at its default.
    setup.moduleDir = flashwright::ModuleDirectory();
    return flashwright::OperateScalerWorker(setup, pCommandLine, deviceId, uiArg1, uiArg2,
                                            reacquire);
  } catch (...) {
    return flashwright::kResultCommandLine;
  }
}

}  // namespace

// Default visibility keeps the symbol exported even when the library hides symbols by default, so
// the loader can bind it by name.
extern "C" __attribute__((visibility("default"))) int OperateScaler(const char16_t* commandLine,
                                                                   int deviceId, intptr_t uiArg1,
                                                                   intptr_t uiArg2) {
  // The plain export is the Ex form with no reacquire callback.
  return Operate(commandLine, deviceId, uiArg1, uiArg2, nullptr);
}

extern "C" __attribute__((visibility("default"))) int OperateScalerEx(
    const char16_t* commandLine, int deviceId, intptr_t uiArg1, intptr_t uiArg2,
    int (*reacquire)()) {
  return Operate(commandLine, deviceId, uiArg1, uiArg2, reacquire);
}
