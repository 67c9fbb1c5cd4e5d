#pragma once

// The NW entry points of the outside hub libraries, as Chipgate binds them from Spanlink
// and Linkpost from Nodewire. A handle is pointer-sized, 0 = none; "bool" results are one
// byte; the I2C calls answer 0 for success.

#include <cstdint>

#include "chipgate/HubDevInfo.h"

using HubHandle = intptr_t;

extern "C" {
using NW_InitLibFn = bool (*)();
using NW_UnInitLibFn = bool (*)();
using NW_SetLogPathFn = bool (*)(intptr_t value);
using NW_ConfigLog2Fn = bool (*)(intptr_t a, intptr_t b);
using NW_ConfigLogFn = bool (*)(bool printLog, int zero);
// The library owns the array of *pCount records until it is freed.
using NW_ListAllDevFn = bool (*)(HubDevInfo** ppList, uint32_t* pCount);
using NW_FreeDevListFn = bool (*)(HubDevInfo* pList);
using NW_OpenHubFn = HubHandle (*)(uint32_t dwInstance);
using NW_OpenHidFn = HubHandle (*)(uint32_t dwInstance);
using NW_CloseDevFn = bool (*)(HubHandle handle);
// mode: 0 no sub-address, 1 one byte, 2 two bytes; speed index 0..2.
using NW_I2CConfigFn = int (*)(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed);
using NW_I2CWriteFn = int (*)(HubHandle handle, uint16_t subAddress, const uint8_t* pData,
                              uint16_t length);
using NW_I2CReadFn = int (*)(HubHandle handle, uint16_t subAddress, uint8_t* pData,
                             uint16_t length);
using NW_ReadDevVersionFn = bool (*)(HubHandle handle, uint16_t* pVersion);
using NW_ReadBinVersionFn = bool (*)(const char* pFirmwarePath, uint16_t* pVersion);
using NW_UpdateDevFn = bool (*)(HubHandle handle, const char* pFirmwarePath, HubProgressFn progress);
using NW_OpenPDByHubFn = HubHandle (*)(HubHandle hub);
}
