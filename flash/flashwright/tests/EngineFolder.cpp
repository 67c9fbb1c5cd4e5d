#include "EngineFolder.h"

#include <cstdlib>
#include <stdexcept>

std::string BuildBinDir() { return ORBIS_BUILD_BIN_DIR; }

EngineFolder::EngineFolder(const Layout& kLayout) : mFolder(BuildBinDir()), mDir(mFolder.Dir()) {
  mFolder.Copy("libFlashwright.so");
  if (!kLayout.plugIn.empty()) mFolder.Copy(kLayout.plugIn, "PlugIn/libBurnplug.so");
  if (!kLayout.signLibrary.empty()) mFolder.Copy(kLayout.signLibrary, "libSealcheck.so");
  if (!kLayout.commPlugIn.empty()) {
    // The communication plug-in keeps its own file name, the text after the last '/':
    // "PlugIn/libWirepost.so" lands as "PlugIn/libWirepost.so". With no '/', rfind gives npos and
    // npos + 1 wraps to 0, so the whole name is kept.
    mFolder.Copy(kLayout.commPlugIn, "PlugIn/" + kLayout.commPlugIn.substr(kLayout.commPlugIn.rfind('/') + 1));
  }
  ::setenv("ORBIS_BURNPLUG_LOG", (mDir + "burnplug.log").c_str(), 1);
  ::setenv("ORBIS_BURNPLUG_SCRIPT", (mDir + "burnplug.script").c_str(), 1);
  ::setenv("ORBIS_SEALCHECK_LOG", (mDir + "sealcheck.log").c_str(), 1);
  ::setenv("ORBIS_SEALCHECK_SCRIPT", (mDir + "sealcheck.script").c_str(), 1);
  std::string error;
  // On failure, error receives the loader's message, which becomes the exception text.
  mEngine = platform::SharedLibrary::Open(mDir + "libFlashwright.so", &error);
  if (!mEngine) throw std::runtime_error(error);
  mOperate = mEngine->Bind<OperateScalerFn>("OperateScaler", &error);
  mOperateEx = mEngine->Bind<OperateScalerExFn>("OperateScalerEx", &error);
  // Both bindings are checked together, so the exception carries whatever error text the two Bind
  // calls left behind.
  if (mOperate == nullptr || mOperateEx == nullptr) throw std::runtime_error(error);
}

EngineFolder::~EngineFolder() {
  // The engine is unloaded first, while the log and script variables still name this folder.
  mEngine.reset();
  for (const char* name : {"ORBIS_BURNPLUG_LOG", "ORBIS_BURNPLUG_SCRIPT", "ORBIS_SEALCHECK_LOG",
                           "ORBIS_SEALCHECK_SCRIPT"}) {
    ::unsetenv(name);
  }
}

std::string EngineFolder::Write(const std::string& kName, const std::string& kContent) const {
  return mFolder.Write(kName, kContent);
}

void EngineFolder::ScriptPlugIn(const std::string& kScript) const { Write("burnplug.script", kScript); }

void EngineFolder::ScriptSignLibrary(const std::string& kScript) const {
  Write("sealcheck.script", kScript);
}

int EngineFolder::Run(const std::u16string& kLine, int deviceId, intptr_t uiArg1,
                      intptr_t uiArg2, int (*reacquire)()) const {
  return mOperateEx(kLine.c_str(), deviceId, uiArg1, uiArg2, reacquire);
}

int EngineFolder::RunPlain(const std::u16string& kLine, int deviceId) const {
  return mOperate(kLine.c_str(), deviceId, 0, 0);
}

std::vector<simstandin::LoggedCall> EngineFolder::PlugInCalls() const {
  return simstandin::CallLog::Read(mDir + "burnplug.log");
}

std::vector<std::string> EngineFolder::PlugInCallNames() const {
  std::vector<std::string> names;
  for (const auto& call : PlugInCalls()) names.push_back(call.name);
  return names;
}

std::vector<simstandin::LoggedCall> EngineFolder::SignCalls() const {
  return simstandin::CallLog::Read(mDir + "sealcheck.log");
}
