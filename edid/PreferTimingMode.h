#pragma once

// Value types of the preferred timing (the first detailed timing descriptor, byte 71).

#include <cstdint>

namespace PreferTimingMode {

// Byte 71 masked with 0x80, so 0 or 0x80; kept for callers, read by nothing in the suite.
enum class StereoViewingSupport : std::int32_t {
  Off = 0x00,
  On = 0x80,
};

// Each member is 0 when it does not apply, else 1 when its bit is clear and 2 when set
// (the sync kind is 0 for analog, 1 for digital; the composite form 1 for bipolar analog,
// 2 for digital separate sync).
struct SyncSignal {
  std::int32_t syncKind = 0;
  std::int32_t compositeForm = 0;
  std::int32_t serrations = 0;
  std::int32_t syncOnRGBOrVerticalPolarity = 0;
  std::int32_t horizontalPolarity = 0;
};

inline bool operator==(const SyncSignal& kLeft, const SyncSignal& kRight) {
  return kLeft.syncKind == kRight.syncKind && kLeft.compositeForm == kRight.compositeForm &&
         kLeft.serrations == kRight.serrations &&
         kLeft.syncOnRGBOrVerticalPolarity == kRight.syncOnRGBOrVerticalPolarity &&
         kLeft.horizontalPolarity == kRight.horizontalPolarity;
}

inline bool operator!=(const SyncSignal& kLeft, const SyncSignal& kRight) {
  return !(kLeft == kRight);
}

}  // namespace PreferTimingMode
