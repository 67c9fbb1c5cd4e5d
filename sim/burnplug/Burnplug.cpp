// Stand-in for the chip vendor's ISP plug-in. Every export records its call, its
// arguments and the block lent to it in the log named by ORBIS_BURNPLUG_LOG, and answers
// from the script named by ORBIS_BURNPLUG_SCRIPT ("<Export>=<result>", "keyByte=<n>");
// unscripted exports answer 0. IspFlash, unless scripted, reads "enumCommID" from the
// settings file the block names, loads that communication plug-in from its own folder
// (CommPlugIn), programs the bank table into the scaler through it and reports progress
// through uiArg1 as percentages.
//
// Build switches leave out one export each, for the engine's binding tests:
// BURNPLUG_WITHOUT_DUMPFLASH (a required one), BURNPLUG_WITHOUT_BANKERASEFLASH (an
// optional one).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "burnplug/CommPlugIn.h"
#include "burnplug/ScalerFlashWriter.h"
#include "burnplug/StandInScript.h"
#include "flashwright/BurnplugExports.h"
#include "module/ModuleFolder.h"
#include "text/TextConvert.h"

using flashwright::IspParamBlock;

#define BURNPLUG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kLogVariable = "ORBIS_BURNPLUG_LOG";
constexpr const char* kScriptVariable = "ORBIS_BURNPLUG_SCRIPT";

struct PlugInState {
  int deviceId = 0;
  intptr_t uiArg1 = 0;
  intptr_t uiArg2 = 0;
  flashwright::ReacquireFunction reacquire = nullptr;
};

PlugInState gState;

std::string Hex(uintptr_t kValue) {
  char text[32];
  std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(kValue));
  return text;
}

int Scripted(const char* pExport) {
  return static_cast<int>(simstandin::StandInScript::FromEnvironment(kScriptVariable).Number(pExport, 0));
}

int RecordBlockCall(const char* pExport, IspParamBlock* pBlock,
                    std::vector<std::pair<std::string, std::string>> args = {}) {
  args.emplace_back("device", std::to_string(gState.deviceId));
  std::vector<simstandin::CallLog::Block> blocks;
  if (pBlock != nullptr) blocks.push_back({"param", pBlock, sizeof(*pBlock)});
  simstandin::CallLog::FromEnvironment(kLogVariable).Record(pExport, args, blocks);
  return Scripted(pExport);
}

void ReportProgress(int kPercent) {
  if (gState.uiArg1 != 0) reinterpret_cast<flashwright::ProgressFunction>(gState.uiArg1)(kPercent);
}

// A library that stays loaded after the engine's run would show here as a missing line.
__attribute__((destructor)) void RecordUnload() {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("Unloaded", {});
}

}  // namespace

BURNPLUG_EXPORT int SetIDev(int deviceId) {
  gState.deviceId = deviceId;
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("SetIDev", {{"id", std::to_string(deviceId)}});
  return Scripted("SetIDev");
}

BURNPLUG_EXPORT int SetUIFunction(intptr_t uiArg1, intptr_t uiArg2,
                                  flashwright::ReacquireFunction reacquire) {
  gState.uiArg1 = uiArg1;
  gState.uiArg2 = uiArg2;
  gState.reacquire = reacquire;
  simstandin::CallLog::FromEnvironment(kLogVariable)
      .Record("SetUIFunction", {{"uiArg1", Hex(static_cast<uintptr_t>(uiArg1))},
                                {"uiArg2", Hex(static_cast<uintptr_t>(uiArg2))},
                                {"reacquire", Hex(reinterpret_cast<uintptr_t>(reacquire))}});
  return Scripted("SetUIFunction");
}

BURNPLUG_EXPORT int SetCommInterface() {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record("SetCommInterface", {});
  return Scripted("SetCommInterface");
}

BURNPLUG_EXPORT int IspFlash(IspParamBlock* pBlock) {
  const std::u16string settings = platform::Utf16FromField(pBlock->settingsFile, flashwright::kPathUnits);
  const int scripted = RecordBlockCall("IspFlash", pBlock,
                                       {{"banks", std::to_string(pBlock->bankTable.count)}});
  // A scripted answer stands in for the chip: nothing is programmed.
  if (!simstandin::StandInScript::FromEnvironment(kScriptVariable).Value("IspFlash").empty()) return scripted;
  simburnplug::CommPlugIn comm;
  const int opened = comm.Open(ORBIS_THIS_MODULE_FOLDER(), settings);
  simstandin::CallLog::FromEnvironment(kLogVariable)
      .Record("CommPlugIn", {{"id", std::to_string(comm.CommId())}, {"result", std::to_string(opened)}});
  if (opened != 0) return opened;
  simburnplug::ScalerFlashWriter writer(comm);
  return writer.Write(*pBlock, ReportProgress);
}

BURNPLUG_EXPORT int GetKeyFromFlash(IspParamBlock* pBlock, uint8_t* pKey) {
  const int result = RecordBlockCall("GetKeyFromFlash", pBlock);
  const auto script = simstandin::StandInScript::FromEnvironment(kScriptVariable);
  if (result == 0 && pKey != nullptr) {
    std::memset(pKey, static_cast<int>(script.Number("keyByte", 0x4B) & 0xFF),
                flashwright::kPlugInKeyBytes);
  }
  return result;
}

BURNPLUG_EXPORT int RecordFWVersion(IspParamBlock* pBlock) {
  return RecordBlockCall("RecordFWVersion", pBlock);
}
BURNPLUG_EXPORT int GetFWInfo(IspParamBlock* pBlock) { return RecordBlockCall("GetFWInfo", pBlock); }
#ifndef BURNPLUG_WITHOUT_DUMPFLASH
BURNPLUG_EXPORT int DumpFlash(IspParamBlock* pBlock) { return RecordBlockCall("DumpFlash", pBlock); }
#endif
BURNPLUG_EXPORT int ChipEraseFlash(IspParamBlock* pBlock) {
  return RecordBlockCall("ChipEraseFlash", pBlock);
}
BURNPLUG_EXPORT int ResetMCUExport(IspParamBlock* pBlock) {
  return RecordBlockCall("ResetMCUExport", pBlock);
}
BURNPLUG_EXPORT int GetUserDefinedInfoFromDDCCI(IspParamBlock* pBlock) {
  return RecordBlockCall("GetUserDefinedInfoFromDDCCI", pBlock);
}
BURNPLUG_EXPORT int IspEeprom(IspParamBlock* pBlock) { return RecordBlockCall("IspEeprom", pBlock); }
BURNPLUG_EXPORT int EnterISPModeExport(IspParamBlock* pBlock) {
  return RecordBlockCall("EnterISPModeExport", pBlock);
}
BURNPLUG_EXPORT int SendUserDefinedInfo(IspParamBlock* pBlock) {
  return RecordBlockCall("SendUserDefinedInfo", pBlock);
}
BURNPLUG_EXPORT int I2CWriteExport(IspParamBlock* pBlock) {
  return RecordBlockCall("I2CWriteExport", pBlock);
}
BURNPLUG_EXPORT int GetScalerType(IspParamBlock* pBlock) {
  return RecordBlockCall("GetScalerType", pBlock);
}
BURNPLUG_EXPORT int SetMergeFwInfo(IspParamBlock* pBlock) {
  return RecordBlockCall("SetMergeFwInfo", pBlock);
}
BURNPLUG_EXPORT int GetMergeFwInfo(IspParamBlock* pBlock, int kind) {
  return RecordBlockCall("GetMergeFwInfo", pBlock, {{"kind", std::to_string(kind)}});
}
#ifndef BURNPLUG_WITHOUT_BANKERASEFLASH
BURNPLUG_EXPORT int BankEraseFlash(uint16_t firstBank, uint16_t bankCount, IspParamBlock* pBlock) {
  return RecordBlockCall("BankEraseFlash", pBlock,
                         {{"first", std::to_string(firstBank)}, {"count", std::to_string(bankCount)}});
}
#endif
