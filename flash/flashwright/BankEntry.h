#pragma once

#include <cstddef>
#include <cstdint>

namespace flashwright {

constexpr size_t kPathUnits = 260;

// One 64 KiB bank to program: which bank of which firmware file.
struct BankEntry {
  int32_t reserved;
  int32_t offsetInFile;
  int32_t firmwareIndex;
  char16_t path[kPathUnits];
};

static_assert(sizeof(BankEntry) == 532);
static_assert(offsetof(BankEntry, reserved) == 0);
static_assert(offsetof(BankEntry, offsetInFile) == 4);
static_assert(offsetof(BankEntry, firmwareIndex) == 8);
static_assert(offsetof(BankEntry, path) == 12);

}  // namespace flashwright
