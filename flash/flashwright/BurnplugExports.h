#pragma once

// The ISP plug-in's C exports as the engine binds them. Every export returns 0 for
// success; any other value is the plug-in's own code and is passed on unchanged.

#include <cstdint>

#include "flashwright/IspParamBlock.h"

namespace flashwright {

constexpr int kPlugInKeyBytes = 1220;

// uiArg1 and uiArg2 carry pointers (the host's progress callback), so they are
// pointer-sized.
using ReacquireFunction = int (*)();
// The progress callback a host passes as uiArg1: called with a percentage.
using ProgressFunction = void (*)(int);

extern "C" {
using SetIDevFn = int (*)(int deviceId);
using SetUIFunctionFn = int (*)(intptr_t uiArg1, intptr_t uiArg2, ReacquireFunction reacquire);
using BlockFn = int (*)(IspParamBlock* pBlock);
using GetKeyFromFlashFn = int (*)(IspParamBlock* pBlock, uint8_t* pKey);
using SetCommInterfaceFn = int (*)();
using GetMergeFwInfoFn = int (*)(IspParamBlock* pBlock, int kind);
using BankEraseFlashFn = int (*)(uint16_t firstBank, uint16_t bankCount, IspParamBlock* pBlock);
}

}  // namespace flashwright
