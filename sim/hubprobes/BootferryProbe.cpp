// Records what reaches Bootferry's place: a library exporting UpdateUser that logs every
// argument (the device record, the flag descriptor and its bytes as blocks) in the log
// named by ORBIS_PROBE_LOG, reports 42 percent through the progress callback, and answers
// the script named by ORBIS_PROBE_SCRIPT ("UpdateUser=<result>", else 0). It logs its load
// and unload. PROBE_WITHOUT_EXPORT leaves the export out.

#include <string>

#include "burnplug/CallLog.h"
#include "burnplug/StandInScript.h"
#include "chipgate/HubDevInfo.h"
#include "text/TextConvert.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kLogVariable = "ORBIS_PROBE_LOG";

__attribute__((constructor)) void RecordLoad() {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("Loaded", {});
}
__attribute__((destructor)) void RecordUnload() {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("Unloaded", {});
}

}  // namespace

#ifndef PROBE_WITHOUT_EXPORT
PROBE_EXPORT int UpdateUser(const char16_t* fwPath, HubProgressFn progress, uint32_t bank, UserFlagDesc flag,
                            uint32_t ulPinRegister, uint8_t ucPinRegisterControlBit, uint32_t ulPinShare,
                            HubDevInfo dev) {
  const std::u16string path = fwPath != nullptr ? fwPath : u"";
  simstandin::CallLog::FromEnvironment(kLogVariable)
      .Record("UpdateUser",
              {{"bank", std::to_string(bank)},
               {"pinRegister", std::to_string(ulPinRegister)},
               {"controlBit", std::to_string(ucPinRegisterControlBit)},
               {"pinShare", std::to_string(ulPinShare)}},
              {{"path", path.data(), path.size() * sizeof(char16_t)},
               {"dev", &dev, sizeof(dev)},
               {"flag", &flag, sizeof(flag)},
               {"flagData", flag.flagData, flag.flagData != nullptr ? flag.flagLen : 0u}});
  if (progress != nullptr) progress(42);
  return static_cast<int>(simstandin::StandInScript::FromEnvironment("ORBIS_PROBE_SCRIPT").Number("UpdateUser", 0));
}
#endif
