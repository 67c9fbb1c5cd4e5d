#pragma once

#include <cstddef>
#include <cstdint>

#include "flashwright/BankEntry.h"

namespace flashwright {

constexpr int kMaxBanks = 512;

// The banks to program in ascending order; entry k describes bank[k].
struct IspBankTable {
  int32_t count;
  int32_t bank[kMaxBanks];
  BankEntry entry[kMaxBanks];
};

static_assert(sizeof(IspBankTable) == 274436);
static_assert(offsetof(IspBankTable, count) == 0);
static_assert(offsetof(IspBankTable, bank) == 4);
static_assert(offsetof(IspBankTable, entry) == 2052);

}  // namespace flashwright
