// Records what reaches the engine's place: a library exporting OperateScalerEx that logs
// its command line (as a block of UTF-16 units), device id, user-interface values and
// re-acquire callback in the log named by ORBIS_PROBE_LOG, reports 7 percent through uiArg1,
// and answers the script named by ORBIS_PROBE_SCRIPT ("OperateScalerEx=<result>", else 0).
// It logs its load and unload. PROBE_WITHOUT_EXPORT leaves the export out.

#include <cstdint>
#include <string>

#include "burnplug/CallLog.h"
#include "burnplug/StandInScript.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kLogVariable = "ORBIS_PROBE_LOG";

__attribute__((constructor)) void RecordLoad() {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("EngineLoaded", {});
}
__attribute__((destructor)) void RecordUnload() {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("EngineUnloaded", {});
}

}  // namespace

#ifndef PROBE_WITHOUT_EXPORT
PROBE_EXPORT int OperateScalerEx(const char16_t* commandLine, int deviceId, intptr_t uiArg1, intptr_t uiArg2,
                                 int (*reacquire)()) {
  const std::u16string line = commandLine != nullptr ? commandLine : u"";
  simstandin::CallLog::FromEnvironment(kLogVariable)
      .Record("OperateScalerEx",
              {{"device", std::to_string(deviceId)},
               {"uiArg1", std::to_string(static_cast<long long>(uiArg1))},
               {"uiArg2", std::to_string(static_cast<long long>(uiArg2))},
               {"reacquire", reacquire != nullptr ? "set" : "null"}},
              {{"line", line.data(), line.size() * sizeof(char16_t)}});
  if (uiArg1 != 0) reinterpret_cast<void (*)(int)>(uiArg1)(7);
  return static_cast<int>(
      simstandin::StandInScript::FromEnvironment("ORBIS_PROBE_SCRIPT").Number("OperateScalerEx", 0));
}
#endif
