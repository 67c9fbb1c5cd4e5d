#pragma once

// The signature library's C exports as the engine binds them: nonzero means success.

#include <cstdint>

#include "flashwright/SignRequestBlock.h"

namespace flashwright {

extern "C" {
using SignFwExportFn = int (*)(SignRequestBlock* pRequest);
using VerifySignatureExportFn = int (*)(SignRequestBlock* pRequest, const uint8_t* pKey);
}

}  // namespace flashwright
