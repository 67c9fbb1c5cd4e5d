/*
 * Carries out one validated request through a per-call IspRun. Verify and sign go straight to the
 * signature library. Every other action loads the plug-in and binds the device and UI callbacks.
 * It may then verify the firmware signature and write a boot firmware, before dispatching the
 * action code through a table to one plug-in export and unloading the plug-in. Reacquire can
 * replace the device id partway through a run.
 */
#include "flashwright/RunIsp.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "flashwright/BankMap.h"
#include "flashwright/CDnIsp.h"
#include "flashwright/CDnSignVerify.h"
#include "flashwright/EngineCodes.h"
#include "flashwright/IspOptionSet.h"
#include "flashwright/IspParamBlock.h"
#include "flashwright/ParseOptions.h"
#include "flashwright/SignRequestBlock.h"

namespace flashwright {
namespace {

// Action codes as the parameter block carries them; the request block numbers sign and verify the
// other way round.
constexpr int kActionVerify = 1;
constexpr int kActionSign = 2;
constexpr int kActionIsp = 4;
constexpr int kCommIdWirepost = 6;

// One row of the dispatch table: the export that belongs to an action code.
struct DispatchRow {
  int actionCode;
  int (*call)(CDnIsp& isp, IspParamBlock* pBlock);
};

int CallIspFlash(CDnIsp& isp, IspParamBlock* pBlock) { return isp.IspFlash(pBlock); }

// Searched in order and the first match wins; each programming variant (4 to 7, 17, 26 to 28)
// shares the IspFlash export.
const DispatchRow kDispatch[] = {
    {3, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.ChipEraseFlash(pBlock); }},
    {4, CallIspFlash},
    {5, CallIspFlash},
    {6, CallIspFlash},
    {7, CallIspFlash},
    {17, CallIspFlash},
    {26, CallIspFlash},
    {27, CallIspFlash},
    {28, CallIspFlash},
    {8, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.RecordFWVersion(pBlock); }},
    {15, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.ResetMCUExport(pBlock); }},
    {16, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.DumpFlash(pBlock); }},
    {18, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.GetFWInfo(pBlock); }},
    {19, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.GetUserDefinedInfoFromDDCCI(pBlock); }},
    {20, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.IspEeprom(pBlock); }},
    {21, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.EnterISPModeExport(pBlock); }},
    {22,
     [](CDnIsp& isp, IspParamBlock* pBlock) {
       // Code 22 reads or writes merge info according to the mergeWrite flag set from the merge
       // options.
       return pBlock->mergeWrite == 1 ? isp.SetMergeFwInfo(pBlock) : isp.GetMergeFwInfo(pBlock, 0);
     }},
    {23, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.SendUserDefinedInfo(pBlock); }},
    {24, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.I2CWriteExport(pBlock); }},
    {25, [](CDnIsp& isp, IspParamBlock* pBlock) { return isp.GetScalerType(pBlock); }},
    {29,
     [](CDnIsp& isp, IspParamBlock* pBlock) {
       return isp.BankEraseFlash(pBlock->bankEraseIndex, pBlock->bankEraseCount, pBlock);
     }},
};

// Codes 0 and 9 to 14 (and anything unknown) have no export: the run succeeds.
int Dispatch(CDnIsp& isp, IspParamBlock* pBlock) {
  for (const auto& row : kDispatch) {
    if (row.actionCode == pBlock->actionCode) return row.call(isp, pBlock);
  }
  return kResultSuccess;
}

class IspRun {
 public:
  IspRun(const RunIspSetup& kSetup, int deviceId) : mSetup(kSetup), mDeviceId(deviceId) {}

  int Run(IspParamBlock* pBlock, SignRequestBlock* pSign) {
    const int action = pBlock->actionCode;
    if (action == kActionVerify || action == kActionSign) {
      const int loaded = LoadSignLibrary();
      if (loaded != kResultSuccess) return loaded;
      // The plug-in is never loaded for these two actions; the signature library call's code is
      // the result.
      return action == kActionVerify ? mSign.VerifySignature(pSign, nullptr) : mSign.SignFw(pSign);
    }
    // A plug-in that cannot be loaded ends the run with kResultPlugInNotBound; once loaded, it is
    // unloaded whatever RunWithPlugIn returns.
    if (mIsp.LoadPlugIn(mSetup.moduleDir + mSetup.plugInName) == 0) return kResultPlugInNotBound;
    const int result = RunWithPlugIn(pBlock, pSign);
    mIsp.UnloadPlugIn();
    return result;
  }

 private:
  int LoadSignLibrary() {
    return mSign.LoadSignLibraryInModuleDir(mSetup.moduleDir, mSetup.signLibraryName);
  }

  int RunWithPlugIn(IspParamBlock* pBlock, SignRequestBlock* pSign) {
    // Device and UI callbacks are bound before any plug-in call, including the pre-programming
    // verify and the boot pass.
    mIsp.SetIDev(mDeviceId);
    mIsp.SetUIFunction(mSetup.uiArg1, mSetup.uiArg2, mSetup.reacquire);
    // The order is the signature check, then the boot pass, then the action, with a reacquire
    // after each of the first two.
    if (pBlock->factory == 1 && pBlock->signType == 1) {
      const int checked = VerifyBeforeProgramming(pBlock, pSign);
      if (checked != kResultSuccess) return checked;
      const int reacquired = Reacquire(pBlock);
      if (reacquired != kResultSuccess) return reacquired;
    }
    if (pBlock->newBoot == 1 && pBlock->factory == 2 && pBlock->bootPath[0] != '\0') {
      const int booted = BootPass(pBlock);
      if (booted != kResultSuccess) return booted;
      const int reacquired = Reacquire(pBlock);
      if (reacquired != kResultSuccess) return reacquired;
    }
    return Dispatch(mIsp, pBlock);
  }

  int VerifyBeforeProgramming(const IspParamBlock* pBlock, SignRequestBlock* pSign) {
    const int loaded = LoadSignLibrary();
    if (loaded != kResultSuccess) return loaded;
    // Only sw mode 4 takes its verify key from the device; other modes verify with no key passed.
    if (pSign->swMode != 4) return mSign.VerifySignature(pSign, nullptr);

    uint8_t key[kPlugInKeyBytes] = {};
    // The key is read through a copy with its bank table cleared, so the caller's block keeps its
    // banks; the copy is freed before verifying.
    std::unique_ptr<IspParamBlock> copy(new (std::nothrow) IspParamBlock(*pBlock));
    if (!copy) return kResultBlockCopyFailed;
    copy->ClearBankTable();
    Console console = mSetup.console;
    console.Print("Get Key From Flash ...\n");
    std::fflush(console.Out());
    const int read = mIsp.GetKeyFromFlash(copy.get(), key);
    copy.reset();
    if (read != kResultSuccess) return read;
    return mSign.VerifySignature(pSign, key);
  }

  // The boot firmware alone, written as an isp action before the real one. A boot
  // firmware that cannot be registered or mapped ends the run rather than programming an
  // empty bank table.
  int BootPass(const IspParamBlock* pBlock) {
    std::unique_ptr<IspOptionSet> set = IspOptionSet::Create(mSetup.moduleDir);
    std::unique_ptr<IspParamBlock> boot(new (std::nothrow) IspParamBlock());
    if (!set || !boot) return kResultBlockCopyFailed;
    set->console = mSetup.console;
    boot->actionCode = kActionIsp;
    // A fresh block whose only setting is the isp action. Firmware index 0 is the boot path, and
    // the bank map is built from it alone.
    set->param = *boot;
    BankMap banks;
    if (!AddFirmwarePath(*set, 0, pBlock->bootPath) ||
        BuildBankMap(*set, banks) != BankMapResult::kOk || banks.empty()) {
      return kResultBootBankTable;
    }
    *boot = set->param;
    if (!boot->FillBankTable(banks)) return kResultBootBankTable;
    return mIsp.IspFlash(boot.get());
  }

  // Follows the device when it re-enumerates (the USB2-hub plug-in's communication id).
  int Reacquire(const IspParamBlock* pBlock) {
    // A no-op unless the comm id is 6, a reacquire callback exists and a device id was given.
    if (pBlock->commId != kCommIdWirepost || mSetup.reacquire == nullptr || mDeviceId == 0) {
      return kResultSuccess;
    }
    const int id = mSetup.reacquire();
    // A callback answering 0 fails the run; otherwise the new id replaces the old one for every
    // later plug-in call.
    if (id == 0) return kResultReacquireFailed;
    mDeviceId = id;
    mIsp.SetIDev(mDeviceId);
    return kResultSuccess;
  }

  const RunIspSetup& mSetup;
  int mDeviceId;
  CDnIsp mIsp;
  CDnSignVerify mSign;
};

}  // namespace

int RunIsp(const RunIspSetup& kSetup, IspParamBlock* pBlock, SignRequestBlock* pSign,
           int deviceId) {
  IspRun run(kSetup, deviceId);
  return run.Run(pBlock, pSign);
}

}  // namespace flashwright
