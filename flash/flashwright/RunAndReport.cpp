#include "flashwright/RunAndReport.h"

#include <cstdio>

namespace flashwright {

// The result line shares the narrow stream with the parser's messages: a stream takes the
// orientation of its first use, so mixing wide and narrow output on it would silently
// drop one of them.
void PrintResultLine(Console& console, int kResult) {
  if (kResult == 0) {
    console.Print("Success!\n");
  } else {
    console.Print("Fail, Error code:0x%X!!\n", static_cast<unsigned>(kResult));
  }
  std::fflush(console.Out());
}

int RunAndReport(const RunIspSetup& kSetup, IspParamBlock* pBlock, SignRequestBlock* pSign,
                 int deviceId) {
  const int result = RunIsp(kSetup, pBlock, pSign, deviceId);
  Console console = kSetup.console;
  PrintResultLine(console, result);
  return result;
}

}  // namespace flashwright
