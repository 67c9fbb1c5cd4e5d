#pragma once

// The engine's exports, as the loader of libFlashwright.so binds them. The command line is
// UTF-16; uiArg1 and uiArg2 are pointer-sized (uiArg1 usually a void(int percent) progress
// callback); reacquire may be null. Not re-entrant: callers serialise runs.

#include <cstdint>

extern "C" {
int OperateScaler(const char16_t* commandLine, int deviceId, intptr_t uiArg1, intptr_t uiArg2);
int OperateScalerEx(const char16_t* commandLine, int deviceId, intptr_t uiArg1, intptr_t uiArg2,
                    int (*reacquire)());

using OperateScalerFn = int (*)(const char16_t*, int, intptr_t, intptr_t);
using OperateScalerExFn = int (*)(const char16_t*, int, intptr_t, intptr_t, int (*)());
}
