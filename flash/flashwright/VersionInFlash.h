#pragma once

#include <cstddef>
#include <cstdint>

namespace flashwright {

// Where the firmware version stands in flash (version location "flash").
struct VersionInFlash {
  int32_t recordMode;
  int32_t address;
  int32_t totalLength;
  int32_t majorLength;
  int32_t subLength;
};

static_assert(sizeof(VersionInFlash) == 20);
static_assert(offsetof(VersionInFlash, recordMode) == 0);
static_assert(offsetof(VersionInFlash, address) == 4);
static_assert(offsetof(VersionInFlash, totalLength) == 8);
static_assert(offsetof(VersionInFlash, majorLength) == 12);
static_assert(offsetof(VersionInFlash, subLength) == 16);

}  // namespace flashwright
