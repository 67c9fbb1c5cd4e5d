#pragma once

// The Nodewire entry points Linkpost binds, in bind order, beside the shared NW types.

#include <cstddef>
#include <cstdint>

#include "chipgate/HubLibraryApi.h"

extern "C" {
using NW_FreeDeviceListFn = bool (*)(HubDevInfo* pList);
using NW_CloseDeviceFn = bool (*)(HubHandle handle);
// At most 128 bytes at offset of the image.
using NW_HidI2CBlockWriteFlashFn = int (*)(HubHandle handle, uint32_t offset, const uint8_t* pData,
                                           uint32_t length);
using NW_HidI2CBlockEraseFlashFn = int (*)(HubHandle handle);
// Bit 7 of *pStatus set: busy.
using NW_HidI2CBlockStatusFn = int (*)(HubHandle handle, uint8_t* pStatus);
using NW_CVN_HidI2CBlockVerifyFn = int (*)(HubHandle handle, uint32_t a1, uint8_t speedIndex, uint8_t byte0,
                                           uint8_t byte1, uint32_t word3, uint32_t a2, uint32_t word1,
                                           uint32_t word2);
}

namespace linkpost {

struct NodewireEntries {
  NW_CloseDeviceFn closeDevice = nullptr;
  NW_OpenHidFn openHid = nullptr;
  NW_ListAllDevFn listAllDev = nullptr;
  NW_FreeDeviceListFn freeDeviceList = nullptr;
  NW_I2CConfigFn i2cConfig = nullptr;
  NW_I2CWriteFn i2cWrite = nullptr;
  NW_I2CReadFn i2cRead = nullptr;
  NW_ConfigLogFn configLog = nullptr;
  NW_HidI2CBlockWriteFlashFn blockWriteFlash = nullptr;
  NW_HidI2CBlockEraseFlashFn blockEraseFlash = nullptr;
  NW_HidI2CBlockStatusFn blockStatus = nullptr;
  NW_CVN_HidI2CBlockVerifyFn blockVerify = nullptr;
};

// The record of UpdateScalerFwOfKqSwSign, 16 bytes by value; Linkpost only hands it on.
struct KqSwSignInfo {
  uint8_t byte0;
  uint8_t byte1;
  uint8_t unused[2];
  uint32_t word1;
  uint32_t word2;
  uint32_t word3;
};
static_assert(sizeof(KqSwSignInfo) == 16);
static_assert(offsetof(KqSwSignInfo, word1) == 4);
static_assert(offsetof(KqSwSignInfo, word3) == 12);

}  // namespace linkpost
