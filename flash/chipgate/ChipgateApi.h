#pragma once

// Chipgate's 19 exports, as the hub service binds them from libChipgate.so. The
// forwarders take the arguments of the NW entry point they pass on (HubLibraryApi.h).

#include <cstdint>

#include "chipgate/HubDevInfo.h"
#include "chipgate/HubLibraryApi.h"

extern "C" {
using StartLoadFn = bool (*)();
using SetLogFn = bool (*)(intptr_t value);
using ConfigLogFn = bool (*)(intptr_t a, intptr_t b);
using InitLibFn = bool (*)();
using ListAllDevFn = bool (*)(HubDevInfo** ppList, uint32_t* pCount);
using IsDevInstFn = bool (*)(int flag);
using FreeListFn = bool (*)(HubDevInfo* pList);
using OpenHubFn = HubHandle (*)(uint32_t dwInstance);
using OpenHidFn = HubHandle (*)(uint32_t dwInstance);
using CloseDevFn = bool (*)(HubHandle handle);
using UpdateDevFn = bool (*)(HubHandle handle, const char* pFirmwarePath, HubProgressFn progress);
using UnInitLibFn = bool (*)();
using I2CConfigFn = int (*)(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed);
using I2CWriteFn = int (*)(HubHandle handle, uint16_t subAddress, const uint8_t* pData,
                           uint16_t length);
using I2CReadFn = int (*)(HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length);
using ReadBinVersionFn = bool (*)(const char* pFirmwarePath, uint16_t* pVersion);
using ReadDevVersionFn = bool (*)(HubHandle handle, uint16_t* pVersion);
// UpdateUserFn: HubDevInfo.h.
using FinishLibFn = void (*)();
}

namespace chipgate {

// The export names in the order the hub service binds them.
inline constexpr const char* kExportNames[] = {
    "StartLoad", "SetLog",    "ConfigLog", "InitLib",        "ListAllDev",     "IsDevInst",
    "FreeList",  "OpenHub",   "OpenHid",   "CloseDev",       "UpdateDev",      "UnInitLib",
    "I2CConfig", "I2CWrite",  "I2CRead",   "ReadBinVersion", "ReadDevVersion", "UpdateUser",
    "FinishLib"};
static_assert(sizeof(kExportNames) / sizeof(kExportNames[0]) == 19);

// Result of UpdateUser when Bootferry or its export is missing; of a forwarder whose
// I2C entry point is not bound.
constexpr int kNoBootferry = -1;
constexpr int kNotBound = -1;

}  // namespace chipgate
