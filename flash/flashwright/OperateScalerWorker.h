#pragma once

// One run of the engine: a command line split, parsed and validated into the two blocks,
// then carried out and reported.

#include <cstdint>
#include <string>

#include "flashwright/Console.h"

namespace flashwright {

constexpr int kMaxTokens = 40;

struct WorkerSetup {
  std::string moduleDir;  // ends with '/'
  Console console;
};

// 0, -1 (empty line, a line that does not split, more than 40 tokens, a parse or
// validation failure, an allocation failure or any other exception) or the run stage's code.
int OperateScalerWorker(const WorkerSetup& kSetup, const char16_t* pCommandLine, int deviceId,
                        intptr_t uiArg1, intptr_t uiArg2, int (*reacquire)());

}  // namespace flashwright
