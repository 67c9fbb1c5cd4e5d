// The preferred timing: the first detailed timing descriptor, bytes 54-71.

#include "edid/EDIDParser.h"

namespace {

// Absolute offsets into the base block; the first descriptor starts at byte 54, so these are its
// bytes 0 to 17.
constexpr int kPixelClock = 54;
constexpr int kHorizontalActive = 56;
constexpr int kHorizontalHighNibbles = 58;
constexpr int kVerticalActive = 59;
constexpr int kVerticalHighNibbles = 61;
constexpr int kHorizontalFrontPorch = 62;
constexpr int kHorizontalSyncWidth = 63;
constexpr int kVerticalPorchAndSync = 64;
constexpr int kHorizontalImageSize = 66;
constexpr int kImageSizeHighNibbles = 68;
constexpr int kHorizontalBorder = 69;
constexpr int kVerticalBorder = 70;
constexpr int kFlags = 71;

static_assert(kFlags - kPixelClock == 17, "a detailed timing descriptor is 18 bytes");

constexpr std::uint8_t kInterlacedBit = 0x80;
constexpr std::uint8_t kDigitalSyncBit = 0x10;
constexpr std::uint8_t kSeparateOrBipolarBit = 0x08;

// Maps a flag bit to 1 when clear and 2 when set, the encoding the SyncSignal members use.
std::int32_t ByBit(std::uint8_t flags, int bit) { return (flags >> bit) & 1 ? 2 : 1; }

}  // namespace

// Returns 1.0 when decoded and 0.0 when the block is too short, leaving mPixelClock unchanged
// then.
double EDIDParser::FillPixelClock() {
  if (!CheckLength(kPixelClock + 1)) return 0.0;
  // Little-endian count of 10 kHz units; dividing by 100 gives MHz, e.g. bytes 02 3A are 14850, so
  // 148.5.
  mPixelClock = (Byte(kPixelClock) + 256 * Byte(kPixelClock + 1)) / 100.0;
  return 1.0;
}

bool EDIDParser::FillHorizentalAddressableVideo() {
  // Checking byte 58 also covers byte 56; the upper nibble of 58 supplies bits 8-11, so 0x80 with
  // nibble 7 gives 128 + 1792 = 1920.
  if (!CheckLength(kHorizontalHighNibbles)) return false;
  mHorizentalAddressableVideo =
      Byte(kHorizontalActive) + 256u * (Byte(kHorizontalHighNibbles) >> 4);
  return true;
}

bool EDIDParser::FillVerticalAddressableVideo() {
  // Same layout with byte 61's upper nibble: 0x38 with nibble 4 gives 56 + 1024 = 1080.
  if (!CheckLength(kVerticalHighNibbles)) return false;
  mVerticalAddressableVideo = Byte(kVerticalActive) + 256u * (Byte(kVerticalHighNibbles) >> 4);
  return true;
}

// The four porch and sync fields keep only their low bits: byte 65 is not read.
bool EDIDParser::FillHorizentalFrontPorch() {
  if (!CheckLength(kHorizontalFrontPorch)) return false;
  mHorizentalFrontPorch = Byte(kHorizontalFrontPorch);
  return true;
}

bool EDIDParser::FillHorizentalSyncPulseWidth() {
  if (!CheckLength(kHorizontalSyncWidth)) return false;
  mHorizentalSyncPulseWidth = Byte(kHorizontalSyncWidth);
  return true;
}

bool EDIDParser::FillVerticalFrontPorch() {
  if (!CheckLength(kVerticalPorchAndSync)) return false;
  // Byte 64 holds the vertical front porch in its upper nibble and the sync width in its lower
  // nibble.
  mVerticalFrontPorch = Byte(kVerticalPorchAndSync) >> 4;
  return true;
}

bool EDIDParser::FillVerticalSyncPulseWidth() {
  if (!CheckLength(kVerticalPorchAndSync + 1)) return false;
  mVerticalSyncPulseWidth = Byte(kVerticalPorchAndSync) & 0x0Fu;
  return true;
}

bool EDIDParser::FillHorizentalAddressableImageSize() {
  if (!CheckLength(kImageSizeHighNibbles)) return false;
  mHorizentalAddressableImageSize =
      Byte(kHorizontalImageSize) + 256u * (Byte(kImageSizeHighNibbles) >> 4);
  return true;
}

bool EDIDParser::FillHorizentalBorderSize() {
  if (!CheckLength(kHorizontalBorder)) return false;
  mHorizentalBorderSize = Byte(kHorizontalBorder);
  return true;
}

bool EDIDParser::FillVerticalBorderSize() {
  if (!CheckLength(kVerticalBorder)) return false;
  mVerticalBorderSize = Byte(kVerticalBorder);
  return true;
}

bool EDIDParser::FillIsInterlacedTimingVideo() {
  if (!CheckLength(kFlags)) return false;
  mIsInterlacedTimingVideo = (Byte(kFlags) & kInterlacedBit) != 0;
  return true;
}

bool EDIDParser::FillIsStereoVideo() {
  if (!CheckLength(kFlags)) return false;
  mIsStereoVideo = static_cast<PreferTimingMode::StereoViewingSupport>(Byte(kFlags) & 0x80);
  return true;
}

// Bit 4 picks analog or digital sync, bit 3 separate or bipolar, and bits 2 and 1 fill the
// remaining members through ByBit; members that do not apply stay 0.
bool EDIDParser::FillSyncSignal() {
  if (!CheckLength(kFlags)) return false;
  const std::uint8_t flags = Byte(kFlags);
  const bool separate = (flags & kSeparateOrBipolarBit) != 0;
  PreferTimingMode::SyncSignal sync;
  // Analog: horizontal polarity does not apply, and bit 1 reads as sync on RGB.
  if ((flags & kDigitalSyncBit) == 0) {
    sync.syncKind = 0;
    sync.compositeForm = separate ? 1 : 0;  // bipolar analog composite
    sync.serrations = ByBit(flags, 2);
    sync.syncOnRGBOrVerticalPolarity = ByBit(flags, 1);
    sync.horizontalPolarity = 0;
  } else {
    sync.syncKind = 1;
    sync.compositeForm = separate ? 2 : 0;
    sync.serrations = separate ? 0 : ByBit(flags, 2);
    sync.syncOnRGBOrVerticalPolarity = separate ? ByBit(flags, 2) : 0;
    sync.horizontalPolarity = ByBit(flags, 1);
  }
  mSyncSignal = sync;
  return true;
}
