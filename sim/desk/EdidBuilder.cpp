/*
 * Validates the builder's fields and packs them into one 128-byte EDID base block. The setters
 * only store values. Build checks each field against the byte or nibble that will carry it, stops
 * at the first failure and returns an empty vector with the reason in *pError. A valid set is
 * written in block order: header and ID bytes, display parameters, one detailed timing at byte 54,
 * descriptors at 72, 90 and 108, and last the checksum, which needs every other byte final.
 */
#include "desk/EdidBuilder.h"

#include <algorithm>
#include <cmath>

namespace simdesk {
namespace {

constexpr size_t kBlockSize = 128;
constexpr size_t kDescriptorSize = 18;
constexpr size_t kTextLength = 13;
constexpr int kHorizontalBlank = 160;  // reduced blanking keeps the pixel clock small
constexpr int kVerticalBlank = 45;

// Accepts only 0x20..0x7E; an empty string passes.
bool PrintableText(const std::string& kText) {
  for (unsigned char c : kText) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Text fills bytes 5..17; shorter text gets a 0x0A terminator, then spaces. "Desk" takes 5..8,
// 0x0A goes at 9 and spaces at 10..17; 13 characters leave no terminator. The caller must have
// checked the length.
void PutText(uint8_t* pDescriptor, uint8_t tag, const std::string& kText) {
  pDescriptor[3] = tag;
  size_t i = 0;
  for (; i < kText.size(); ++i) pDescriptor[5 + i] = static_cast<uint8_t>(kText[i]);
  if (i < kTextLength) pDescriptor[5 + i++] = 0x0A;
  for (; i < kTextLength; ++i) pDescriptor[5 + i] = 0x20;
}

void PutDummy(uint8_t* pDescriptor) { pDescriptor[3] = 0x10; }

bool Fail(std::string* pError, const std::string& kText) {
  if (pError) *pError = kText;
  return false;
}

}  // namespace

EdidBuilder& EdidBuilder::Vendor(std::string kCode) { mVendor = std::move(kCode); return *this; }
EdidBuilder& EdidBuilder::ProductCode(uint16_t code) { mProductCode = code; return *this; }
EdidBuilder& EdidBuilder::ModelName(std::string kName) { mModelName = std::move(kName); return *this; }
EdidBuilder& EdidBuilder::SerialText(std::string kSerial) { mSerialText = std::move(kSerial); return *this; }
EdidBuilder& EdidBuilder::SerialNumber(uint32_t number) { mSerialNumber = number; return *this; }
EdidBuilder& EdidBuilder::Manufactured(int week, int year) { mWeek = week; mYear = year; return *this; }
EdidBuilder& EdidBuilder::ScreenSizeCm(int width, int height) {
  mWidthCm = width;
  mHeightCm = height;
  return *this;
}
EdidBuilder& EdidBuilder::Timing(int width, int height, double refreshHz) {
  mWidth = width;
  mHeight = height;
  mRefreshHz = refreshHz;
  return *this;
}

std::vector<uint8_t> EdidBuilder::Build(std::string* pError) const {
  const auto fail = [pError](const std::string& kText) {
    Fail(pError, kText);
    return std::vector<uint8_t>();
  };
  if (mVendor.size() != 3) return fail("vendor code must have three letters: \"" + mVendor + "\"");
  for (char c : mVendor) {
    if (c < 'A' || c > 'Z') return fail("vendor code must be upper-case A-Z: \"" + mVendor + "\"");
  }
  if (mModelName.size() > kTextLength || !PrintableText(mModelName)) {
    return fail("model name must be at most 13 printable characters: \"" + mModelName + "\"");
  }
  if (mSerialText.size() > kTextLength || !PrintableText(mSerialText)) {
    return fail("serial text must be at most 13 printable characters: \"" + mSerialText + "\"");
  }
  // Both must fit a byte: the week as is, the year as an offset from 1990, so 2245 encodes 255.
  if (mWeek < 0 || mWeek > 255 || mYear < 1990 || mYear > 2245) {
    return fail("manufacture date out of range");
  }
  if (mWidthCm < 0 || mWidthCm > 255 || mHeightCm < 0 || mHeightCm > 255) {
    return fail("screen size out of range (0..255 cm)");
  }
  // Each value takes 12 bits: a low byte plus a nibble in a shared byte.
  if (mWidth <= 0 || mWidth > 4095 || mHeight <= 0 || mHeight > 4095) {
    return fail("timing must be 1..4095 pixels and lines");
  }
  // The negated form also refuses NaN.
  if (!(mRefreshHz > 0.0 && mRefreshHz < 1000.0)) return fail("refresh rate out of range");

  std::vector<uint8_t> edid(kBlockSize, 0);
  const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  for (size_t i = 0; i < 8; ++i) edid[i] = header[i];
  // Each letter becomes 1..26 in a 5-bit field, stored big-endian: "ABC" gives (1<<10)|(2<<5)|3 =
  // 0x0443, so bytes 8 and 9 are 0x04 and 0x43.
  const unsigned letters = (unsigned(mVendor[0] - '@') << 10) | (unsigned(mVendor[1] - '@') << 5) |
                           unsigned(mVendor[2] - '@');
  edid[8] = static_cast<uint8_t>(letters >> 8);
  edid[9] = static_cast<uint8_t>(letters & 0xFF);
  // The product code and the serial number are little-endian.
  edid[10] = static_cast<uint8_t>(mProductCode & 0xFF);
  edid[11] = static_cast<uint8_t>(mProductCode >> 8);
  for (int i = 0; i < 4; ++i) edid[12 + i] = static_cast<uint8_t>(mSerialNumber >> (8 * i));
  edid[16] = static_cast<uint8_t>(mWeek);
  edid[17] = static_cast<uint8_t>(mYear - 1990);
  edid[18] = 1;
  edid[19] = 4;
  edid[20] = 0xA5;  // digital input, 8 bits per colour, DisplayPort
  edid[21] = static_cast<uint8_t>(mWidthCm);
  edid[22] = static_cast<uint8_t>(mHeightCm);
  edid[23] = 120;   // gamma 2.2
  edid[24] = 0x3E;  // sRGB, preferred timing is native
  const uint8_t chromaticity[10] = {0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54};
  for (size_t i = 0; i < 10; ++i) edid[25 + i] = chromaticity[i];
  for (size_t i = 38; i < 54; ++i) edid[i] = 0x01;  // no standard timings

  // Detailed timing: the pixel clock is capped at what 16 bits of 10 kHz can carry.
  uint8_t* timing = &edid[54];
  const int totalWidth = mWidth + kHorizontalBlank;
  const int totalHeight = mHeight + kVerticalBlank;
  // Total pixels per frame times refresh, in 10 kHz units: 1920x1080 at 60 Hz gives 2080 x 1125 x
  // 60 / 10000 = 14040, stored as 0xD8 then 0x36.
  double clock = std::round(double(totalWidth) * totalHeight * mRefreshHz / 10000.0);
  if (clock > 65535.0) clock = 65535.0;
  const unsigned pixelClock = static_cast<unsigned>(clock);
  timing[0] = static_cast<uint8_t>(pixelClock & 0xFF);
  timing[1] = static_cast<uint8_t>(pixelClock >> 8);
  timing[2] = static_cast<uint8_t>(mWidth & 0xFF);
  timing[3] = static_cast<uint8_t>(kHorizontalBlank & 0xFF);
  // The high nibble holds the width's upper 4 bits and the low nibble the blanking's: 1920 (0x780)
  // gives 0x80 at timing[2] and 0x70 here.
  timing[4] = static_cast<uint8_t>(((mWidth >> 8) << 4) | (kHorizontalBlank >> 8));
  timing[5] = static_cast<uint8_t>(mHeight & 0xFF);
  timing[6] = static_cast<uint8_t>(kVerticalBlank & 0xFF);
  timing[7] = static_cast<uint8_t>(((mHeight >> 8) << 4) | (kVerticalBlank >> 8));
  timing[8] = 48;
  timing[9] = 32;
  timing[10] = (3 << 4) | 5;
  timing[11] = 0;
  // Millimetres in 12 bits each; 255 cm is 2550 mm, which fits. 60 x 34 cm gives 0x58, 0x54 and
  // 0x21.
  const int widthMm = mWidthCm * 10;
  const int heightMm = mHeightCm * 10;
  timing[12] = static_cast<uint8_t>(widthMm & 0xFF);
  timing[13] = static_cast<uint8_t>(heightMm & 0xFF);
  timing[14] = static_cast<uint8_t>(((widthMm >> 8) << 4) | ((heightMm >> 8) & 0x0F));
  timing[17] = 0x1A;  // digital separate sync

  uint8_t* range = &edid[54 + kDescriptorSize];
  range[3] = 0xFD;
  range[5] = 24;
  range[6] = 144;
  range[7] = 30;
  range[8] = 255;
  // Dividing by 1000 turns 10 kHz units into 10 MHz units, and the +1 rounds up: 14040 gives 15,
  // so the limit is never below the timing's clock.
  range[9] = static_cast<uint8_t>(std::min(255u, pixelClock / 1000 + 1));
  range[10] = 0x01;
  range[11] = 0x0A;
  for (size_t i = 12; i < kDescriptorSize; ++i) range[i] = 0x20;

  uint8_t* name = &edid[54 + 2 * kDescriptorSize];
  if (mModelName.empty()) PutDummy(name); else PutText(name, 0xFC, mModelName);
  uint8_t* serial = &edid[54 + 3 * kDescriptorSize];
  if (mSerialText.empty()) PutDummy(serial); else PutText(serial, 0xFF, mSerialText);

  unsigned sum = 0;
  // The negated sum of bytes 0..126 makes the block sum to 0 mod 256. A sum ending in 0x34 gives
  // 0xCC; one ending in 0x00 gives 0 through the outer % 256.
  for (size_t i = 0; i < kBlockSize - 1; ++i) sum += edid[i];
  edid[kBlockSize - 1] = static_cast<uint8_t>((256 - sum % 256) % 256);
  return edid;
}

}  // namespace simdesk
