#pragma once

// A private install folder of the engine for one test: a copy of libFlashwright.so with
// the stand-in plug-in in PlugIn/ and the stand-in signature library beside it (or
// variants of them, or none), the stand-ins' logs and scripts inside the folder, and the
// engine loaded from there as its caller loads it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "flashwright/FlashwrightApi.h"
#include "module/SharedLibrary.h"
#include "testsupport/InstallFolder.h"

// The folder every binary of the build lands in.
std::string BuildBinDir();

class EngineFolder {
 public:
  struct Layout {
    // Below BuildBinDir(); empty leaves the file out.
    std::string plugIn = "PlugIn/libBurnplug.so";
    std::string signLibrary = "libSealcheck.so";
    // Below BuildBinDir(), copied into PlugIn/ under its own name.
    std::string commPlugIn;
  };

  EngineFolder() : EngineFolder(Layout{}) {}
  explicit EngineFolder(const Layout& kLayout);
  ~EngineFolder();

  // The folder, ending with '/'.
  const std::string& Dir() const { return mDir; }
  std::string Write(const std::string& kName, const std::string& kContent) const;
  // Copies a build output (below BuildBinDir()) into the folder as kTo.
  void Install(const std::string& kFrom, const std::string& kTo) const { mFolder.Copy(kFrom, kTo); }

  void ScriptPlugIn(const std::string& kScript) const;
  void ScriptSignLibrary(const std::string& kScript) const;

  int Run(const std::u16string& kLine, int deviceId = 0, intptr_t uiArg1 = 0, intptr_t uiArg2 = 0,
          int (*reacquire)() = nullptr) const;
  int RunPlain(const std::u16string& kLine, int deviceId = 0) const;

  std::vector<simstandin::LoggedCall> PlugInCalls() const;
  std::vector<std::string> PlugInCallNames() const;
  std::vector<simstandin::LoggedCall> SignCalls() const;

 private:
  testsupport::InstallFolder mFolder;
  std::string mDir;
  std::unique_ptr<platform::SharedLibrary> mEngine;
  OperateScalerFn mOperate = nullptr;
  OperateScalerExFn mOperateEx = nullptr;
};
