// libBootferry.so: one user firmware write of a monitor's scaler. UpdateUser checks the
// request, writes "IspSetting.ini" beside itself, and runs the engine (libFlashwright.so
// from its own folder) on the command line it builds; the engine is loaded for the call
// and unloaded after it.

#include <memory>
#include <string>

#include "bootferry/UserFirmwareWrite.h"
#include "flashwright/FlashwrightApi.h"
#include "module/ModuleFolder.h"
#include "module/SharedLibrary.h"
#include "process/CommandRunner.h"

#define BOOTFERRY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kEngineFile = "libFlashwright.so";

// Loading the library stops and removes the old monitor service of the maker's earlier
// tools; the runner only records the requests here.
__attribute__((constructor)) void StartUp() {
  platform::CommandRunner::Run("sc stop kelvas");
  platform::CommandRunner::Run("sc delete kelvas");
}

}  // namespace

BOOTFERRY_EXPORT int UpdateUser(const char16_t* fwPath, HubProgressFn progress, uint32_t bank, UserFlagDesc flag,
                                uint32_t ulPinRegister, uint8_t ucPinRegisterControlBit, uint32_t ulPinShare,
                                HubDevInfo dev) {
  using bootferry::UserFirmwareWrite;
  const int refused = UserFirmwareWrite::CheckRequest(bank, flag, ucPinRegisterControlBit);
  if (refused != 0) return refused;

  const std::string folder = ORBIS_THIS_MODULE_FOLDER();
  if (folder.empty()) return bootferry::kSettingsNotWritten;
  const std::string moduleFolder = folder + "/";
  if (!UserFirmwareWrite::WriteSettings(moduleFolder + bootferry::kSettingsFileName, ulPinRegister,
                                        ucPinRegisterControlBit, ulPinShare, dev)) {
    return bootferry::kSettingsNotWritten;
  }

  const std::u16string path = fwPath != nullptr ? std::u16string(fwPath) : std::u16string();
  const int badPath = UserFirmwareWrite::CheckFirmwarePath(path);
  if (badPath != 0) return badPath;
  const auto line = UserFirmwareWrite::CommandLine(path, bank, flag.flagAddr, UserFirmwareWrite::FlagText(flag));
  if (!line) return bootferry::kFirmwarePathRefused;

  const auto engine = platform::SharedLibrary::Open(moduleFolder + kEngineFile, nullptr);
  if (!engine) return bootferry::kEngineNotLoaded;
  const auto operate = engine->Bind<OperateScalerExFn>("OperateScalerEx", nullptr);
  if (operate == nullptr) return bootferry::kEngineNotLoaded;
  return operate(line->c_str(), 0, reinterpret_cast<intptr_t>(progress), 0, nullptr);
}
