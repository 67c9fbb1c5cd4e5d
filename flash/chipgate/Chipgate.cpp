// libChipgate.so: binds the hub library Spanlink, forwards the hub operations to it, and
// hands scaler firmware writes on to Bootferry. Both libraries are loaded by absolute path
// from Chipgate's own folder. After any unload every entry pointer is cleared, so a
// forwarder called out of order fails instead of calling into a library that is gone.

#include <cstdio>
#include <memory>
#include <string>

#include "chipgate/ChipgateApi.h"
#include "module/ModuleFolder.h"
#include "module/SharedLibrary.h"

// extern "C" keeps the export names unmangled and default visibility keeps them exported, so they
// can be bound by the names in kExportNames.
#define CHIPGATE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Both files are opened only from Chipgate's own folder, through InOwnFolder.
constexpr const char* kSpanlinkFile = "libSpanlink.so";
constexpr const char* kBootferryFile = "libBootferry.so";

// The Spanlink library handle plus one pointer per NW entry point. Every field defaults to empty,
// so assigning a fresh instance both releases the handle and clears every pointer.
struct SpanlinkBinding {
  std::unique_ptr<platform::SharedLibrary> library;
  NW_CloseDevFn closeDev = nullptr;
  NW_OpenHubFn openHub = nullptr;
  NW_OpenHidFn openHid = nullptr;
  NW_ListAllDevFn listAllDev = nullptr;
  NW_FreeDevListFn freeDevList = nullptr;
  NW_SetLogPathFn setLogPath = nullptr;
  NW_ConfigLog2Fn configLog2 = nullptr;
  NW_UpdateDevFn updateDev = nullptr;
  NW_I2CConfigFn i2cConfig = nullptr;
  NW_I2CWriteFn i2cWrite = nullptr;
  NW_I2CReadFn i2cRead = nullptr;
  NW_ReadDevVersionFn readDevVersion = nullptr;
  NW_ReadBinVersionFn readBinVersion = nullptr;
  NW_InitLibFn initLib = nullptr;      // optional
  NW_UnInitLibFn unInitLib = nullptr;  // optional
};

// Bootferry's library and its single entry point. Kept from the first successful UpdateUser bind
// until FinishLib.
struct BootferryBinding {
  std::unique_ptr<platform::SharedLibrary> library;
  UpdateUserFn updateUser = nullptr;
};

// Process-wide state read by every export on each call, so an unload in one call shows at once in
// the next.
SpanlinkBinding gSpanlink;
BootferryBinding gBootferry;

// Replacing the whole binding in one step leaves no stale pointer behind. The forwarders then
// return false, 0 or kNotBound instead of calling in.
void UnloadSpanlink() { gSpanlink = SpanlinkBinding{}; }
void UnloadBootferry() { gBootferry = BootferryBinding{}; }

// An unknown folder gives an empty path rather than a bare file name.
std::string InOwnFolder(const char* pFile) {
  const std::string folder = ORBIS_THIS_MODULE_FOLDER();
  return folder.empty() ? std::string() : folder + "/" + pFile;
}

template <typename Function>
bool BindRequired(Function& target, const char* pName) {
  target = gSpanlink.library->Bind<Function>(pName, nullptr);
  return target != nullptr;
}

// An entry point whose false result unloads Spanlink; false without a call when unbound.
template <typename Function, typename... Args>
bool CallOrUnload(Function entry, Args... args) {
  if (entry == nullptr) return false;
  if (entry(args...)) return true;
  // Any false result tears down the whole Spanlink binding, so StartLoad must run again before
  // further hub calls succeed.
  UnloadSpanlink();
  return false;
}

}  // namespace

CHIPGATE_EXPORT bool StartLoad() {
  // Dropping an earlier binding first makes a repeated StartLoad rebind from scratch instead of
  // mixing pointers from two loads.
  UnloadSpanlink();
  gSpanlink.library = platform::SharedLibrary::Open(InOwnFolder(kSpanlinkFile), nullptr);
  if (!gSpanlink.library) {
    std::printf("Load Dll Fail.\n");
    std::fflush(stdout);
    return false;
  }
  // Looked up in this order; the first thirteen are required.
  bool ok = BindRequired(gSpanlink.closeDev, "NW_CloseDev");
  ok = BindRequired(gSpanlink.openHub, "NW_OpenHub") && ok;
  ok = BindRequired(gSpanlink.openHid, "NW_OpenHid") && ok;
  ok = BindRequired(gSpanlink.listAllDev, "NW_ListAllDev") && ok;
  ok = BindRequired(gSpanlink.freeDevList, "NW_FreeDevList") && ok;
  ok = BindRequired(gSpanlink.setLogPath, "NW_SetLogPath") && ok;
  ok = BindRequired(gSpanlink.configLog2, "NW_ConfigLog2") && ok;
  ok = BindRequired(gSpanlink.updateDev, "NW_UpdateDev") && ok;
  ok = BindRequired(gSpanlink.i2cConfig, "NW_I2CConfig") && ok;
  ok = BindRequired(gSpanlink.i2cWrite, "NW_I2CWrite") && ok;
  ok = BindRequired(gSpanlink.i2cRead, "NW_I2CRead") && ok;
  ok = BindRequired(gSpanlink.readDevVersion, "NW_ReadDevVersion") && ok;
  ok = BindRequired(gSpanlink.readBinVersion, "NW_ReadBinVersion") && ok;
  // The two optional entry points never affect ok and stay null when absent.
  gSpanlink.initLib = gSpanlink.library->Bind<NW_InitLibFn>("NW_InitLib", nullptr);
  gSpanlink.unInitLib = gSpanlink.library->Bind<NW_UnInitLibFn>("NW_UnInitLib", nullptr);
  if (!ok) {
    std::printf("Load Dll API Fail\n");
    std::fflush(stdout);
    // No partial binding is kept: one missing required symbol unloads everything.
    UnloadSpanlink();
    return false;
  }
  return true;
}

CHIPGATE_EXPORT bool SetLog(intptr_t value) { return CallOrUnload(gSpanlink.setLogPath, value); }

CHIPGATE_EXPORT bool ConfigLog(intptr_t a, intptr_t b) { return CallOrUnload(gSpanlink.configLog2, a, b); }

// With NW_InitLib absent this returns false without a call, so a successful StartLoad does not
// guarantee InitLib succeeds.
CHIPGATE_EXPORT bool InitLib() { return CallOrUnload(gSpanlink.initLib); }

CHIPGATE_EXPORT bool ListAllDev(HubDevInfo** ppList, uint32_t* pCount) {
  if (gSpanlink.listAllDev == nullptr) return false;
  if (gSpanlink.listAllDev(ppList, pCount)) return true;
  // On a failed listing, NW_UnInitLib runs first if bound, then the library is released.
  if (gSpanlink.unInitLib != nullptr) gSpanlink.unInitLib();
  UnloadSpanlink();
  return false;
}

// Calls nothing in Spanlink. A nonzero flag is success; zero uninitialises and unloads the same
// way a failed listing does.
CHIPGATE_EXPORT bool IsDevInst(int flag) {
  if (flag != 0) return true;
  if (gSpanlink.unInitLib != nullptr) gSpanlink.unInitLib();
  UnloadSpanlink();
  return false;
}

// The plain forwarders never unload on failure; an unbound pointer yields false, 0 or kNotBound.
CHIPGATE_EXPORT bool FreeList(HubDevInfo* pList) {
  return gSpanlink.freeDevList != nullptr && gSpanlink.freeDevList(pList);
}

CHIPGATE_EXPORT HubHandle OpenHub(uint32_t dwInstance) {
  return gSpanlink.openHub != nullptr ? gSpanlink.openHub(dwInstance) : 0;
}

CHIPGATE_EXPORT HubHandle OpenHid(uint32_t dwInstance) {
  return gSpanlink.openHid != nullptr ? gSpanlink.openHid(dwInstance) : 0;
}

CHIPGATE_EXPORT bool CloseDev(HubHandle handle) {
  return gSpanlink.closeDev != nullptr && gSpanlink.closeDev(handle);
}

CHIPGATE_EXPORT bool UpdateDev(HubHandle handle, const char* pFirmwarePath, HubProgressFn progress) {
  return gSpanlink.updateDev != nullptr && gSpanlink.updateDev(handle, pFirmwarePath, progress);
}

CHIPGATE_EXPORT bool UnInitLib() { return gSpanlink.unInitLib != nullptr && gSpanlink.unInitLib(); }

CHIPGATE_EXPORT int I2CConfig(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed) {
  return gSpanlink.i2cConfig != nullptr ? gSpanlink.i2cConfig(handle, slave, mode, speed) : chipgate::kNotBound;
}

CHIPGATE_EXPORT int I2CWrite(HubHandle handle, uint16_t subAddress, const uint8_t* pData, uint16_t length) {
  return gSpanlink.i2cWrite != nullptr ? gSpanlink.i2cWrite(handle, subAddress, pData, length)
                                       : chipgate::kNotBound;
}

CHIPGATE_EXPORT int I2CRead(HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length) {
  return gSpanlink.i2cRead != nullptr ? gSpanlink.i2cRead(handle, subAddress, pData, length)
                                      : chipgate::kNotBound;
}

CHIPGATE_EXPORT bool ReadBinVersion(const char* pFirmwarePath, uint16_t* pVersion) {
  return gSpanlink.readBinVersion != nullptr && gSpanlink.readBinVersion(pFirmwarePath, pVersion);
}

CHIPGATE_EXPORT bool ReadDevVersion(HubHandle handle, uint16_t* pVersion) {
  return gSpanlink.readDevVersion != nullptr && gSpanlink.readDevVersion(handle, pVersion);
}

// Bootferry is loaded on the first call and kept until FinishLib: loading it runs its
// start-up commands, which belong once to a binding, not to every write.
CHIPGATE_EXPORT int UpdateUser(const char16_t* fwPath, HubProgressFn progress, uint32_t bank,
                               UserFlagDesc flag, uint32_t ulPinRegister, uint8_t ucPinRegisterControlBit,
                               uint32_t ulPinShare, HubDevInfo dev) {
  // Loaded on demand, so a failed open keeps nothing and the next call tries again.
  if (!gBootferry.library) {
    gBootferry.library = platform::SharedLibrary::Open(InOwnFolder(kBootferryFile), nullptr);
    if (!gBootferry.library) return chipgate::kNoBootferry;
    gBootferry.updateUser = gBootferry.library->Bind<UpdateUserFn>("UpdateUser", nullptr);
    if (gBootferry.updateUser == nullptr) {
      // A library without UpdateUser is released at once so the next call retries the load.
      UnloadBootferry();
      return chipgate::kNoBootferry;
    }
  }
  // Every argument, including the flag descriptor and device record, is passed on by value exactly
  // as received.
  return gBootferry.updateUser(fwPath, progress, bank, flag, ulPinRegister, ucPinRegisterControlBit, ulPinShare,
                               dev);
}

CHIPGATE_EXPORT void FinishLib() {
  // After this, Spanlink needs StartLoad again, while Bootferry reloads by itself on the next
  // UpdateUser and reruns its start-up commands.
  UnloadSpanlink();
  UnloadBootferry();
}
