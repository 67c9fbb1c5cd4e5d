// The four 18-byte descriptors, the resolution taken from the first, and the serial-number
// and model-name texts of the display descriptors.

#include "edid/EDIDParser.h"
#include "edid/EdidLayout.h"

using namespace edid_layout;

namespace {

constexpr std::uint8_t kSerialNumberTag = 0xFF;
constexpr std::uint8_t kModelNameTag = 0xFC;
constexpr std::uint8_t kLineFeed = 0x0A;
// Both texts are stored only when the whole of descriptor 4 is present.
constexpr int kTextsNeed = kFirstDescriptor + kDescriptorCount * kDescriptorSize;

int DescriptorOffset(int index) { return kFirstDescriptor + kDescriptorSize * index; }

std::uint64_t ActivePixels(const std::string& kDescriptor, int lowByte, int highNibbleByte) {
  const auto low = static_cast<unsigned char>(kDescriptor[static_cast<size_t>(lowByte)]);
  const auto high = static_cast<unsigned char>(kDescriptor[static_cast<size_t>(highNibbleByte)]);
  return low + 256u * (high >> 4);
}

}  // namespace

bool EDIDParser::FillDescriptor(int index, std::string& descriptor) {
  const int offset = DescriptorOffset(index);
  if (!CheckLength(offset + kDescriptorSize)) return false;
  descriptor.assign(mRaw.begin() + offset, mRaw.begin() + offset + kDescriptorSize);
  return true;
}

bool EDIDParser::FillDescriptor1() { return FillDescriptor(0, mDescriptor1); }
bool EDIDParser::FillDescriptor2() { return FillDescriptor(1, mDescriptor2); }
bool EDIDParser::FillDescriptor3() { return FillDescriptor(2, mDescriptor3); }
bool EDIDParser::FillDescriptor4() { return FillDescriptor(3, mDescriptor4); }

bool EDIDParser::FillResolutionX() {
  if (!CheckLength(mDescriptor1, 4)) return false;
  mResolutionX = ActivePixels(mDescriptor1, 2, 4);
  return true;
}

bool EDIDParser::FillResolutionY() {
  if (!CheckLength(mDescriptor1, 7)) return false;
  mResolutionY = ActivePixels(mDescriptor1, 5, 7);
  return true;
}

int EDIDParser::ReadTaggedText(int offset, std::uint8_t tag, std::string& text) const {
  // A detailed timing may carry any value in byte 3; only a zero pixel clock marks a
  // display descriptor.
  if (Byte(offset) != 0 || Byte(offset + 1) != 0 || Byte(offset + kDescriptorTag) != tag) {
    return 0;
  }
  text.clear();
  for (int i = 0; i < kDescriptorTextMax; ++i) {
    const std::uint8_t c = Byte(offset + kDescriptorText + i);
    if (c == kLineFeed) break;
    if (c < 0x20 || c > 0x7E) return -1;
    text += static_cast<char>(c);
  }
  return 1;
}

bool EDIDParser::FillSN() {
  if (!CheckLength(kTextsNeed)) return false;
  mSN.clear();
  std::string text;
  for (int index = 0; index < kDescriptorCount; ++index) {
    const int found = ReadTaggedText(DescriptorOffset(index), kSerialNumberTag, text);
    if (found == 0) continue;
    // The first serial-number descriptor decides, even when its text is unusable.
    if (found > 0) mSN = s2ws(text);
    break;
  }
  return true;
}

bool EDIDParser::FillModelName() {
  if (!CheckLength(kTextsNeed)) return false;
  mModelName.clear();
  std::string text;
  for (int index = 0; index < kDescriptorCount; ++index) {
    if (ReadTaggedText(DescriptorOffset(index), kModelNameTag, text) > 0) mModelName = s2ws(text);
  }
  return true;
}
