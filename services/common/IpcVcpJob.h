#pragma once

// One VCP get or set job as both services and their clients exchange it: 28 bytes, sent
// as they lie in memory.

#include <cstddef>
#include <cstdint>

namespace services {

struct IpcVcpJob {
  std::int32_t reserved = 0;       // ignored both ways; clients send 0
  std::int32_t operation = 0;      // 0 get, any other value set
  std::int32_t value = 0;          // set: to write; get: current value, out
  std::int32_t maximum = 0;        // get: maximum, out
  std::int32_t retryInterval = 0;  // milliseconds
  std::int32_t retryCount = 0;     // extra attempts of a checked set
  std::uint8_t vcpCode = 0;
  std::uint8_t checkVcpCode = 0;
  std::uint8_t check = 0;          // nonzero: read back and compare after a set
  std::uint8_t padding = 0;
};

static_assert(sizeof(IpcVcpJob) == 28, "IpcVcpJob is 28 bytes");
static_assert(offsetof(IpcVcpJob, reserved) == 0, "reserved at 0");
static_assert(offsetof(IpcVcpJob, operation) == 4, "operation at 4");
static_assert(offsetof(IpcVcpJob, value) == 8, "value at 8");
static_assert(offsetof(IpcVcpJob, maximum) == 12, "maximum at 12");
static_assert(offsetof(IpcVcpJob, retryInterval) == 16, "retry interval at 16");
static_assert(offsetof(IpcVcpJob, retryCount) == 20, "retry count at 20");
static_assert(offsetof(IpcVcpJob, vcpCode) == 24, "VCP code at 24");
static_assert(offsetof(IpcVcpJob, checkVcpCode) == 25, "check VCP code at 25");
static_assert(offsetof(IpcVcpJob, check) == 26, "check at 26");
static_assert(offsetof(IpcVcpJob, padding) == 27, "padding at 27");

}  // namespace services
