#pragma once

// The binary shapes that cross the hub libraries, Chipgate and Bootferry byte for byte:
// the hub device record, the user-flag descriptor and the argument list of UpdateUser.
// Wide fields are UTF-16 so the record keeps its size on every platform.

#include <cstddef>
#include <cstdint>

// The kind word of a HubDevInfo record.
enum HubDevType : uint32_t {
  BB = 1,
  U2Hub = 2,  // the only kind the hub service keeps; Bootferry writes the Wirepost settings
  U3Hub = 3,
  Hid = 4,    // the only kind Linkpost opens; Bootferry writes the Linkpost settings
};

constexpr size_t kHubTextUnits = 1024;
constexpr size_t kHubIdUnits = 5;

// One device of a hub library's listing; arrays of these lie back to back.
struct HubDevInfo {
  uint32_t dwInstance;          // argument of NW_OpenHub / NW_OpenHid
  char16_t hwID[kHubTextUnits]; // zero-terminated
  char16_t path[kHubTextUnits]; // zero-terminated
  char16_t pid[kHubIdUnits];    // hexadecimal digits without a prefix, zero-terminated
  char16_t vid[kHubIdUnits];
  uint32_t level;               // level in the hub tree
  uint32_t port;                // hub port
  uint32_t type;                // HubDevType
  uint32_t reserved;            // zero; nothing reads it
};

static_assert(sizeof(HubDevInfo) == 4136);
static_assert(offsetof(HubDevInfo, dwInstance) == 0);
static_assert(offsetof(HubDevInfo, hwID) == 4);
static_assert(offsetof(HubDevInfo, path) == 2052);
static_assert(offsetof(HubDevInfo, pid) == 4100);
static_assert(offsetof(HubDevInfo, vid) == 4110);
static_assert(offsetof(HubDevInfo, level) == 4120);
static_assert(offsetof(HubDevInfo, port) == 4124);
static_assert(offsetof(HubDevInfo, type) == 4128);
static_assert(offsetof(HubDevInfo, reserved) == 4132);

// The user flag of a scaler firmware write, passed by value. Only the byte at offset 4
// counts as the length; the padding may hold anything.
struct UserFlagDesc {
  uint32_t flagAddr;         // at most 0xFFFFFF
  uint8_t flagLen;           // 2 to 16
  uint8_t padding[3];
  const uint8_t* flagData;   // flagLen bytes, the caller's for the duration of the call
};

static_assert(offsetof(UserFlagDesc, flagAddr) == 0);
static_assert(offsetof(UserFlagDesc, flagLen) == 4);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(UserFlagDesc) == 12);
static_assert(offsetof(UserFlagDesc, flagData) == 8);
#else
// The pointer keeps its natural alignment on a 64-bit build.
static_assert(sizeof(UserFlagDesc) == 16);
static_assert(offsetof(UserFlagDesc, flagData) == 8);
#endif

// The percentage callback of a firmware write.
using HubProgressFn = void (*)(int percent);

extern "C" {
// UpdateUser as Chipgate and Bootferry both export it.
using UpdateUserFn = int (*)(const char16_t* fwPath, HubProgressFn progress, uint32_t bank,
                             UserFlagDesc flag, uint32_t ulPinRegister,
                             uint8_t ucPinRegisterControlBit, uint32_t ulPinShare,
                             HubDevInfo dev);
}
