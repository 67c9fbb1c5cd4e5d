#pragma once

#include "flashwright/RunIsp.h"

namespace flashwright {

// Runs the request through RunIsp and prints the result line: "Success!" for 0, else
// "Fail, Error code:0x%X!!". Returns the result unchanged.
int RunAndReport(const RunIspSetup& kSetup, IspParamBlock* pBlock, SignRequestBlock* pSign,
                 int deviceId);

// The result line alone, on the console's standard output, flushed.
void PrintResultLine(Console& console, int kResult);

}  // namespace flashwright
