#pragma once

#include <cstddef>
#include <cstdint>

namespace flashwright {

// One entry of a long-option table; a table ends with an entry whose name is null.
struct LongOption {
  const char* name;
  int hasArgument;  // 0 none, 1 required, 2 optional
  int* flag;
  int value;
};

enum LongOptionArgument { kNoArgument = 0, kRequiredArgument = 1, kOptionalArgument = 2 };

// 16 bytes on a 32-bit build; the natural layout with 8-byte pointers on x86_64.
static_assert(sizeof(LongOption) == (sizeof(void*) == 4 ? 16 : 32));
static_assert(offsetof(LongOption, hasArgument) == sizeof(void*));
static_assert(offsetof(LongOption, flag) == 2 * sizeof(void*));
static_assert(offsetof(LongOption, value) == 3 * sizeof(void*));

}  // namespace flashwright
