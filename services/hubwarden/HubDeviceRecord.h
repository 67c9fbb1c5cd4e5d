#pragma once

// The two records that travel to Chipgate unchanged: the hub device record as the hub
// library lists it (4136 bytes, read here only for its instance and type words) and the
// user-flag descriptor of a scaler firmware write.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hubwarden {

inline constexpr std::size_t kHubDeviceRecordSize = 4136;
inline constexpr std::size_t kInstanceOffset = 0;
inline constexpr std::size_t kTypeOffset = 4128;
// The only kind of device this service keeps: a USB 2 hub.
inline constexpr std::uint32_t kUsb2HubType = 2;

struct HubDeviceRecord {
  std::uint8_t bytes[kHubDeviceRecordSize] = {};

  std::uint32_t Word(std::size_t offset) const {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  }
  void SetWord(std::size_t offset, std::uint32_t value) {
    std::memcpy(bytes + offset, &value, sizeof value);
  }
  std::uint32_t Instance() const { return Word(kInstanceOffset); }
  std::uint32_t Type() const { return Word(kTypeOffset); }
};

static_assert(sizeof(HubDeviceRecord) == kHubDeviceRecordSize, "hub device record is 4136 bytes");

struct UserFlagDescriptor {
  std::uint32_t flagAddr = 0;
  std::uint8_t flagLen = 0;
  const std::uint8_t* flagData = nullptr;
};

static_assert(offsetof(UserFlagDescriptor, flagAddr) == 0, "flag address at 0");
static_assert(offsetof(UserFlagDescriptor, flagLen) == 4, "flag length at 4");
static_assert(offsetof(UserFlagDescriptor, flagData) == (sizeof(void*) == 4 ? 8 : 8),
              "flag data at 8");
static_assert(sizeof(UserFlagDescriptor) == (sizeof(void*) == 4 ? 12 : 16),
              "flag descriptor: 12 bytes on 32-bit, natural on 64-bit");

// The most flag bytes a scaler write accepts.
inline constexpr std::size_t kMaxUserFlagBytes = 16;

}  // namespace hubwarden
