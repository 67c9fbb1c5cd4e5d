/*
 * Wraps the ISP plug-in library. LoadPlugIn opens it and binds eight required exports, then the
 * optional ones. If any required export is missing, everything is unloaded and 0 is returned, with
 * the message left in mLastError. Each forwarder calls its bound pointer or, when the pointer is
 * null, answers kResultOptionalExportMissing. After a failed load or an unload, every block call
 * therefore reports that code instead of calling anything.
 */
#include "flashwright/CDnIsp.h"

#include "flashwright/EngineCodes.h"

namespace flashwright {

// Clears the pointers before the library goes.
CDnIsp::~CDnIsp() { UnloadPlugIn(); }

void CDnIsp::ClearPointers() {
  mSetIDev = nullptr;
  mIspFlash = nullptr;
  mGetKeyFromFlash = nullptr;
  mSetCommInterface = nullptr;
  mRecordFWVersion = nullptr;
  mSetUIFunction = nullptr;
  mGetFWInfo = nullptr;
  mDumpFlash = nullptr;
  mGetUserDefinedInfoFromDDCCI = nullptr;
  mSendUserDefinedInfo = nullptr;
  mChipEraseFlash = nullptr;
  mIspEeprom = nullptr;
  mEnterISPModeExport = nullptr;
  mResetMCUExport = nullptr;
  mGetMergeFwInfo = nullptr;
  mSetMergeFwInfo = nullptr;
  mI2CWriteExport = nullptr;
  mGetScalerType = nullptr;
  mBankEraseFlash = nullptr;
}

void CDnIsp::UnloadPlugIn() {
  // The pointers are nulled before the library is released, so none points into code that is no
  // longer mapped.
  ClearPointers();
  mLibrary.reset();
}

int CDnIsp::LoadPlugIn(const std::string& kPath) {
  // Loading again replaces any plug-in already loaded.
  UnloadPlugIn();
  mLastError.clear();
  mLibrary = platform::SharedLibrary::Open(kPath, &mLastError);
  // On failure, Open leaves its message in mLastError.
  if (!mLibrary) return 0;
  const auto& lib = *mLibrary;
  std::string* pError = &mLastError;
  // && stops at the first missing export; later members stay null from the earlier ClearPointers,
  // and pError holds the failing export's message.
  const bool required =
      (mSetIDev = lib.Bind<SetIDevFn>("SetIDev", pError)) != nullptr &&
      (mIspFlash = lib.Bind<BlockFn>("IspFlash", pError)) != nullptr &&
      (mSetCommInterface = lib.Bind<SetCommInterfaceFn>("SetCommInterface", pError)) != nullptr &&
      (mRecordFWVersion = lib.Bind<BlockFn>("RecordFWVersion", pError)) != nullptr &&
      (mGetKeyFromFlash = lib.Bind<GetKeyFromFlashFn>("GetKeyFromFlash", pError)) != nullptr &&
      (mSetUIFunction = lib.Bind<SetUIFunctionFn>("SetUIFunction", pError)) != nullptr &&
      (mGetFWInfo = lib.Bind<BlockFn>("GetFWInfo", pError)) != nullptr &&
      (mDumpFlash = lib.Bind<BlockFn>("DumpFlash", pError)) != nullptr;
  if (!required) {
    // Drops the exports that did bind, so a partial plug-in is never used.
    UnloadPlugIn();
    return 0;
  }
  // Optional: their absence shows only when their action runs.
  mGetUserDefinedInfoFromDDCCI = lib.Bind<BlockFn>("GetUserDefinedInfoFromDDCCI", nullptr);
  mChipEraseFlash = lib.Bind<BlockFn>("ChipEraseFlash", nullptr);
  mIspEeprom = lib.Bind<BlockFn>("IspEeprom", nullptr);
  mEnterISPModeExport = lib.Bind<BlockFn>("EnterISPModeExport", nullptr);
  mResetMCUExport = lib.Bind<BlockFn>("ResetMCUExport", nullptr);
  mGetMergeFwInfo = lib.Bind<GetMergeFwInfoFn>("GetMergeFwInfo", nullptr);
  mSetMergeFwInfo = lib.Bind<BlockFn>("SetMergeFwInfo", nullptr);
  mSendUserDefinedInfo = lib.Bind<BlockFn>("SendUserDefinedInfo", nullptr);
  mI2CWriteExport = lib.Bind<BlockFn>("I2CWriteExport", nullptr);
  mGetScalerType = lib.Bind<BlockFn>("GetScalerType", nullptr);
  mBankEraseFlash = lib.Bind<BankEraseFlashFn>("BankEraseFlash", nullptr);
  return 1;
}

// Answers 1 whenever the export is bound and ignores the plug-in's own result. It answers 0 only
// when nothing is loaded.
int CDnIsp::SetIDev(int deviceId) {
  if (mSetIDev == nullptr) return 0;
  mSetIDev(deviceId);
  return 1;
}

void CDnIsp::SetUIFunction(intptr_t uiArg1, intptr_t uiArg2, ReacquireFunction reacquire) {
  // Does nothing when no plug-in is loaded.
  if (mSetUIFunction != nullptr) mSetUIFunction(uiArg1, uiArg2, reacquire);
}

namespace {

// Shared by every export that takes only the parameter block.
int Call(BlockFn pFunction, IspParamBlock* pBlock) {
  return pFunction == nullptr ? kResultOptionalExportMissing : pFunction(pBlock);
}

}  // namespace

int CDnIsp::IspFlash(IspParamBlock* pBlock) { return Call(mIspFlash, pBlock); }

// Follows the same null rule as Call, with the extra key argument.
int CDnIsp::GetKeyFromFlash(IspParamBlock* pBlock, uint8_t* pKey) {
  return mGetKeyFromFlash == nullptr ? kResultOptionalExportMissing
                                     : mGetKeyFromFlash(pBlock, pKey);
}

int CDnIsp::RecordFWVersion(IspParamBlock* pBlock) { return Call(mRecordFWVersion, pBlock); }
int CDnIsp::GetFWInfo(IspParamBlock* pBlock) { return Call(mGetFWInfo, pBlock); }
int CDnIsp::DumpFlash(IspParamBlock* pBlock) { return Call(mDumpFlash, pBlock); }
int CDnIsp::GetUserDefinedInfoFromDDCCI(IspParamBlock* pBlock) {
  return Call(mGetUserDefinedInfoFromDDCCI, pBlock);
}
int CDnIsp::SendUserDefinedInfo(IspParamBlock* pBlock) {
  return Call(mSendUserDefinedInfo, pBlock);
}
int CDnIsp::ChipEraseFlash(IspParamBlock* pBlock) { return Call(mChipEraseFlash, pBlock); }
int CDnIsp::IspEeprom(IspParamBlock* pBlock) { return Call(mIspEeprom, pBlock); }
int CDnIsp::EnterISPModeExport(IspParamBlock* pBlock) {
  return Call(mEnterISPModeExport, pBlock);
}
int CDnIsp::ResetMCUExport(IspParamBlock* pBlock) { return Call(mResetMCUExport, pBlock); }

int CDnIsp::GetMergeFwInfo(IspParamBlock* pBlock, int kind) {
  return mGetMergeFwInfo == nullptr ? kResultOptionalExportMissing
                                    : mGetMergeFwInfo(pBlock, kind);
}

int CDnIsp::SetMergeFwInfo(IspParamBlock* pBlock) { return Call(mSetMergeFwInfo, pBlock); }
int CDnIsp::I2CWriteExport(IspParamBlock* pBlock) { return Call(mI2CWriteExport, pBlock); }
int CDnIsp::GetScalerType(IspParamBlock* pBlock) { return Call(mGetScalerType, pBlock); }

// Bank numbers are 16-bit here, so the caller must fit them into uint16_t.
int CDnIsp::BankEraseFlash(uint16_t firstBank, uint16_t bankCount, IspParamBlock* pBlock) {
  return mBankEraseFlash == nullptr ? kResultOptionalExportMissing
                                    : mBankEraseFlash(firstBank, bankCount, pBlock);
}

}  // namespace flashwright
