// Basic display parameters: screen size, gamma and chromaticity.

#include <cmath>

#include "edid/EDIDParser.h"
#include "edid/EdidLayout.h"

using namespace edid_layout;

namespace {
// Byte 23 holding this value stores a gamma of 0.0.
constexpr std::uint8_t kGammaUndefined = 0xFF;
// Blue and white low bits sit in the byte after the red and green low bits.
constexpr int kChromaticityLowBits2 = kChromaticityLowBits + 1;
}  // namespace

bool EDIDParser::FillHorizentalScreenSize() {
  if (!CheckLength(kHorizontalScreenSize)) return false;
  mHorizentalScreenSize = Byte(kHorizontalScreenSize);
  return true;
}

bool EDIDParser::FillVerticalScreenSize() {
  if (!CheckLength(kVerticalScreenSize)) return false;
  mVerticalScreenSize = Byte(kVerticalScreenSize);
  return true;
}

bool EDIDParser::FillGamma() {
  if (!CheckLength(kGamma)) return false;
  // Example: code 120 gives 120/256*2.54+1 = 2.1906; times 10 plus 0.5 floors to 22, so 2.2.
  const std::uint8_t code = Byte(kGamma);
  if (code == kGammaUndefined) {
    mGamma = 0.0;
  } else {
    // The byte read on a 2.54 scale, rounded to one decimal.
    mGamma = std::floor((code * 0.00390625 * 2.54 + 1.0) * 10.0 + 0.5) / 10.0;
  }
  return true;
}

// Builds a 10-bit coordinate from the high byte's eight bits and two bits of the low-bit byte;
// only the high byte is checked because both low-bit bytes precede every high byte. Example: high
// 160 with low bits 2 gives 642, and 642/1024 = 0.6270.
bool EDIDParser::FillChromaticity(int highByte, int lowByte, int shift, double& value) {
  if (!CheckLength(highByte)) return false;
  const unsigned int bits = (static_cast<unsigned int>(Byte(highByte)) << 2) |
                            ((Byte(lowByte) >> shift) & 0x03u);
  value = bits / 1024.0;
  return true;
}

// Shifts 6, 4, 2, 0 pick each low-bit byte's pairs in red x, red y, green x, green y order, and
// again for blue and white.
bool EDIDParser::FillRed_x() { return FillChromaticity(kRedX, kChromaticityLowBits, 6, mRed_x); }
bool EDIDParser::FillRed_y() {
  return FillChromaticity(kRedX + 1, kChromaticityLowBits, 4, mRed_y);
}
bool EDIDParser::FillGreen_x() {
  return FillChromaticity(kRedX + 2, kChromaticityLowBits, 2, mGreen_x);
}
bool EDIDParser::FillGreen_y() {
  return FillChromaticity(kRedX + 3, kChromaticityLowBits, 0, mGreen_y);
}
bool EDIDParser::FillBlue_x() {
  return FillChromaticity(kRedX + 4, kChromaticityLowBits2, 6, mBlue_x);
}
bool EDIDParser::FillBlue_y() {
  return FillChromaticity(kRedX + 5, kChromaticityLowBits2, 4, mBlue_y);
}
bool EDIDParser::FillWhite_x() {
  return FillChromaticity(kRedX + 6, kChromaticityLowBits2, 2, mWhite_x);
}
bool EDIDParser::FillWhite_y() {
  return FillChromaticity(kWhiteY, kChromaticityLowBits2, 0, mWhite_y);
}
