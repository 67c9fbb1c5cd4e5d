#pragma once

#include <cstddef>
#include <cstdint>

namespace flashwright {

// The bytes of an i2cwrite request: two leading values, a length and up to 256 data bytes.
struct I2cWriteRequest {
  uint8_t first;
  uint8_t second;
  uint8_t length;
  uint8_t data[256];
  uint8_t reserved;
};

static_assert(sizeof(I2cWriteRequest) == 260);
static_assert(offsetof(I2cWriteRequest, first) == 0);
static_assert(offsetof(I2cWriteRequest, second) == 1);
static_assert(offsetof(I2cWriteRequest, length) == 2);
static_assert(offsetof(I2cWriteRequest, data) == 3);
static_assert(offsetof(I2cWriteRequest, reserved) == 259);

}  // namespace flashwright
