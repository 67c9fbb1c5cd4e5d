#pragma once

// The run stage: carries out the validated request through the signature library or the
// ISP plug-in and returns the run's code.

#include <string>

#include "flashwright/Console.h"
#include "flashwright/RunContext.h"

namespace flashwright {

struct IspParamBlock;
struct SignRequestBlock;

// The plug-in and the signature library as found below the module directory.
constexpr const char* kPlugInName = "PlugIn/libBurnplug.so";
constexpr const char* kSignLibraryName = "libSealcheck.so";

struct RunIspSetup {
  std::string moduleDir;  // ends with '/'
  std::string plugInName = kPlugInName;
  std::string signLibraryName = kSignLibraryName;
  intptr_t uiArg1 = 0;
  intptr_t uiArg2 = 0;
  int (*reacquire)() = nullptr;
  Console console;
};

// 0, 6, 3431, 3433, 3488, 11021, 0x4002..0x4004 or the code of the plug-in export called.
// The plug-in is loaded for every action but verify and sign, and unloaded before this
// returns. The blocks are lent to the plug-in only for the duration of each call.
int RunIsp(const RunIspSetup& kSetup, IspParamBlock* pBlock, SignRequestBlock* pSign,
           int deviceId);

}  // namespace flashwright
