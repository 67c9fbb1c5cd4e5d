#pragma once

// The answer of ScreenkeepEntry::Init. Callers read the first byte as the success flag.

#include <cstddef>
#include <string>

struct ScreenkeepInitResult {
  bool success = false;   // true: the entry is ready and its displayer vector is filled
  int error = 0;          // 0 on success, else one of the codes below
  std::wstring message;   // why Init failed; empty on success

  static constexpr int kNoDesk = 1;         // ORBIS_SIM_DESK unset, or the desk unreadable
  static constexpr int kRefused = 2;        // the desk's switch "screenkeepInitFails" is on
  static constexpr int kUnsupportedMode = 3;
};

static_assert(offsetof(ScreenkeepInitResult, success) == 0, "the success flag is the first byte");
