#pragma once

// The process-wide context of the running call: written by each run before parsing and
// read by the plug-in stage. The exports are not re-entrant; callers serialise them.

#include <cstdint>

namespace flashwright {

class IspOptionSet;

struct RunContext {
  intptr_t uiArg1 = 0;
  intptr_t uiArg2 = 0;
  int (*reacquire)() = nullptr;
  IspOptionSet* currentOptionSet = nullptr;
};

RunContext& TheRunContext();

}  // namespace flashwright
