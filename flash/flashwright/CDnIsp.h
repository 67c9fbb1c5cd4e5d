#pragma once

// The binding of the ISP plug-in for one run: its library and one pointer per export.

#include <cstdint>
#include <memory>
#include <string>

#include "flashwright/BurnplugExports.h"
#include "module/SharedLibrary.h"

namespace flashwright {

class CDnIsp {
 public:
  CDnIsp() = default;
  virtual ~CDnIsp();
  CDnIsp(const CDnIsp&) = delete;
  CDnIsp& operator=(const CDnIsp&) = delete;

  // 1 bound, 0 not (LastError says why). Loads kPath (absolute) and binds the required
  // exports; the optional ones may stay null.
  int LoadPlugIn(const std::string& kPath);
  // Frees the library and clears every pointer.
  void UnloadPlugIn();
  bool Loaded() const { return mLibrary != nullptr; }
  const std::string& LastError() const { return mLastError; }

  // Each wrapper gives 6 for a missing export instead of calling it.
  int SetIDev(int deviceId);  // 1 after the call, 0 when unbound
  void SetUIFunction(intptr_t uiArg1, intptr_t uiArg2, ReacquireFunction reacquire);
  int IspFlash(IspParamBlock* pBlock);
  int GetKeyFromFlash(IspParamBlock* pBlock, uint8_t* pKey);
  int RecordFWVersion(IspParamBlock* pBlock);
  int GetFWInfo(IspParamBlock* pBlock);
  int DumpFlash(IspParamBlock* pBlock);
  int GetUserDefinedInfoFromDDCCI(IspParamBlock* pBlock);
  int SendUserDefinedInfo(IspParamBlock* pBlock);
  int ChipEraseFlash(IspParamBlock* pBlock);
  int IspEeprom(IspParamBlock* pBlock);
  int EnterISPModeExport(IspParamBlock* pBlock);
  int ResetMCUExport(IspParamBlock* pBlock);
  int GetMergeFwInfo(IspParamBlock* pBlock, int kind);
  int SetMergeFwInfo(IspParamBlock* pBlock);
  int I2CWriteExport(IspParamBlock* pBlock);
  int GetScalerType(IspParamBlock* pBlock);
  int BankEraseFlash(uint16_t firstBank, uint16_t bankCount, IspParamBlock* pBlock);

 private:
  void ClearPointers();

  std::unique_ptr<platform::SharedLibrary> mLibrary;
  std::string mLastError;

  SetIDevFn mSetIDev = nullptr;
  BlockFn mIspFlash = nullptr;
  GetKeyFromFlashFn mGetKeyFromFlash = nullptr;
  SetCommInterfaceFn mSetCommInterface = nullptr;
  BlockFn mRecordFWVersion = nullptr;
  SetUIFunctionFn mSetUIFunction = nullptr;
  BlockFn mGetFWInfo = nullptr;
  BlockFn mDumpFlash = nullptr;
  BlockFn mGetUserDefinedInfoFromDDCCI = nullptr;
  BlockFn mSendUserDefinedInfo = nullptr;
  BlockFn mChipEraseFlash = nullptr;
  BlockFn mIspEeprom = nullptr;
  BlockFn mEnterISPModeExport = nullptr;
  BlockFn mResetMCUExport = nullptr;
  GetMergeFwInfoFn mGetMergeFwInfo = nullptr;
  BlockFn mSetMergeFwInfo = nullptr;
  BlockFn mI2CWriteExport = nullptr;
  BlockFn mGetScalerType = nullptr;
  BankEraseFlashFn mBankEraseFlash = nullptr;
};

}  // namespace flashwright
