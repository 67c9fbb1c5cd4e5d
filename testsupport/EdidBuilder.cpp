/*
 * Fills a 128-byte EDID base block in place, one field group per setter, each writing fixed byte
 * offsets of mBlock and returning the builder so calls can be chained. The constructor lays down
 * the header and version 1.3. Later setters, Byte included, may overwrite any of it in any order.
 * Build copies the block and computes the last byte as the checksum, so no setter has to keep it
 * correct.
 */
#include "testsupport/EdidBuilder.h"

#include <stdexcept>

namespace testsupport {
namespace {

// Offset of slot 0. Slots follow at 18-byte steps, so slot 3 starts at 54 + 3 * 18 = 108 and ends
// at byte 125.
constexpr std::size_t kFirstDescriptor = 54;

std::size_t SlotOffset(int slot) {
  // Throws before any byte is written, so a bad slot leaves the block unchanged.
  if (slot < 0 || slot > 3) throw std::out_of_range("EDID descriptor slot out of range");
  return kFirstDescriptor + EdidBuilder::kDescriptorSize * static_cast<std::size_t>(slot);
}

}  // namespace

EdidBuilder::EdidBuilder() {
  const std::uint8_t kHeader[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  for (std::size_t i = 0; i < sizeof kHeader; ++i) mBlock[i] = kHeader[i];
  // Version defaults to 1.3 through bytes 18 and 19; Version overwrites them.
  mBlock[18] = 1;
  mBlock[19] = 3;
}

EdidBuilder& EdidBuilder::Vendor(std::string_view kPnpId) {
  unsigned int word = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const unsigned int letter = i < kPnpId.size() ? static_cast<unsigned char>(kPnpId[i]) : 0;
    // Packs five bits per letter, first letter highest. Example: "ABC" gives 1, 2, 3, so word = (1
    // << 10) | (2 << 5) | 3 = 0x0443, and bytes 8 and 9 become 0x04 and 0x43. Missing letters
    // count as 0 and letters past the third are ignored.
    word = (word << 5) | (letter & 0x1F);
  }
  mBlock[8] = static_cast<std::uint8_t>(word >> 8);
  mBlock[9] = static_cast<std::uint8_t>(word & 0xFF);
  return *this;
}

EdidBuilder& EdidBuilder::ProductCode(std::uint16_t code) {
  // Little-endian: 0x1234 is stored as 0x34, 0x12.
  mBlock[10] = static_cast<std::uint8_t>(code & 0xFF);
  mBlock[11] = static_cast<std::uint8_t>(code >> 8);
  return *this;
}

EdidBuilder& EdidBuilder::IdSerialNumber(std::uint32_t serial) {
  for (std::size_t i = 0; i < 4; ++i) mBlock[12 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
  return *this;
}

EdidBuilder& EdidBuilder::Manufactured(std::uint8_t week, int year) {
  mBlock[16] = week;
  // Stored as an offset from 1990, so 2020 becomes 30. Years outside 1990..2245 wrap through the
  // cast.
  mBlock[17] = static_cast<std::uint8_t>(year - 1990);
  return *this;
}

EdidBuilder& EdidBuilder::Version(std::uint8_t version, std::uint8_t revision) {
  mBlock[18] = version;
  mBlock[19] = revision;
  return *this;
}

EdidBuilder& EdidBuilder::ScreenSizeCm(std::uint8_t horizontal, std::uint8_t vertical) {
  mBlock[21] = horizontal;
  mBlock[22] = vertical;
  return *this;
}

EdidBuilder& EdidBuilder::GammaByte(std::uint8_t code) {
  mBlock[23] = code;
  return *this;
}

EdidBuilder& EdidBuilder::Chromaticity(const std::array<std::uint16_t, 8>& kValues) {
  // Both low-bit bytes are cleared first because the loop ORs into them; otherwise a second call
  // would merge with the old bits.
  mBlock[25] = 0;
  mBlock[26] = 0;
  for (std::size_t i = 0; i < kValues.size(); ++i) {
    const unsigned int value = kValues[i] & 0x3FFu;
    mBlock[27 + i] = static_cast<std::uint8_t>(value >> 2);
    // Values 0-3 put their low two bits into byte 25 and values 4-7 into byte 26, at shifts 6, 4,
    // 2, 0. Example: red x = 0x3FF sets byte 27 to 0xFF and ORs 0xC0 into byte 25.
    const unsigned int shift = 6 - 2 * static_cast<unsigned int>(i % 4);
    mBlock[25 + i / 4] |= static_cast<std::uint8_t>((value & 0x03u) << shift);
  }
  return *this;
}

EdidBuilder& EdidBuilder::DetailedTiming(int slot, const EdidTiming& kTiming) {
  std::uint8_t* d = &mBlock[SlotOffset(slot)];
  d[0] = static_cast<std::uint8_t>(kTiming.pixelClock10kHz & 0xFF);
  d[1] = static_cast<std::uint8_t>(kTiming.pixelClock10kHz >> 8);
  d[2] = static_cast<std::uint8_t>(kTiming.horizontalActive & 0xFF);
  d[3] = static_cast<std::uint8_t>(kTiming.horizontalBlanking & 0xFF);
  // The upper four bits of active and blanking share one byte. Example: 1920 = 0x780 and 280 =
  // 0x118 give d[2] = 0x80, d[3] = 0x18 and d[4] = 0x71.
  d[4] = static_cast<std::uint8_t>(((kTiming.horizontalActive >> 8) & 0x0F) << 4 |
                                   ((kTiming.horizontalBlanking >> 8) & 0x0F));
  d[5] = static_cast<std::uint8_t>(kTiming.verticalActive & 0xFF);
  d[6] = static_cast<std::uint8_t>(kTiming.verticalBlanking & 0xFF);
  d[7] = static_cast<std::uint8_t>(((kTiming.verticalActive >> 8) & 0x0F) << 4 |
                                   ((kTiming.verticalBlanking >> 8) & 0x0F));
  d[8] = static_cast<std::uint8_t>(kTiming.horizontalFrontPorch & 0xFF);
  d[9] = static_cast<std::uint8_t>(kTiming.horizontalSyncWidth & 0xFF);
  d[10] = static_cast<std::uint8_t>((kTiming.verticalFrontPorch & 0x0F) << 4 |
                                    (kTiming.verticalSyncWidth & 0x0F));
  // Bits 8-9 of the horizontal porch and sync, and bits 4-5 of the vertical ones, go here. Any
  // bits wider than their field are dropped without notice.
  d[11] = static_cast<std::uint8_t>(((kTiming.horizontalFrontPorch >> 8) & 0x03) << 6 |
                                    ((kTiming.horizontalSyncWidth >> 8) & 0x03) << 4 |
                                    ((kTiming.verticalFrontPorch >> 4) & 0x03) << 2 |
                                    ((kTiming.verticalSyncWidth >> 4) & 0x03));
  d[12] = static_cast<std::uint8_t>(kTiming.horizontalImageMm & 0xFF);
  d[13] = static_cast<std::uint8_t>(kTiming.verticalImageMm & 0xFF);
  d[14] = static_cast<std::uint8_t>(((kTiming.horizontalImageMm >> 8) & 0x0F) << 4 |
                                    ((kTiming.verticalImageMm >> 8) & 0x0F));
  d[15] = kTiming.horizontalBorder;
  d[16] = kTiming.verticalBorder;
  d[17] = kTiming.flags;
  return *this;
}

EdidBuilder& EdidBuilder::TextDescriptor(int slot, std::uint8_t tag, std::string_view kText) {
  // Zero-initialised, so the pixel clock bytes and the other unset header bytes stay 0.
  std::array<std::uint8_t, kDescriptorSize> bytes{};
  bytes[3] = tag;
  std::size_t pos = 5;
  // At most 13 text bytes fit (bytes 5..17). Example: "ABC" fills bytes 5-7, puts a line feed at 8
  // and spaces at 9-17. A 13-byte text gets no line feed.
  for (std::size_t i = 0; i < kText.size() && pos < kDescriptorSize; ++i, ++pos) {
    bytes[pos] = static_cast<std::uint8_t>(kText[i]);
  }
  if (pos < kDescriptorSize) bytes[pos++] = 0x0A;
  for (; pos < kDescriptorSize; ++pos) bytes[pos] = 0x20;
  return Descriptor(slot, bytes);
}

EdidBuilder& EdidBuilder::Descriptor(int slot,
                                     const std::array<std::uint8_t, kDescriptorSize>& kBytes) {
  const std::size_t offset = SlotOffset(slot);
  for (std::size_t i = 0; i < kDescriptorSize; ++i) mBlock[offset + i] = kBytes[i];
  return *this;
}

EdidBuilder& EdidBuilder::Byte(std::size_t offset, std::uint8_t value) {
  // at() throws std::out_of_range for an offset of 128 or more. A value written to byte 127 is
  // replaced by Build.
  mBlock.at(offset) = value;
  return *this;
}

std::vector<std::uint8_t> EdidBuilder::Build() const {
  std::vector<std::uint8_t> block(mBlock.begin(), mBlock.end());
  unsigned int sum = 0;
  // Sums bytes 0..126. The checksum byte then brings the total to a multiple of 256. Example: a
  // sum of 0x1F3 has a remainder of 243, so the checksum is 13. A remainder of 0 gives 0, not 256.
  for (std::size_t i = 0; i + 1 < kBlockSize; ++i) sum += block[i];
  block[kBlockSize - 1] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
  return block;
}

}  // namespace testsupport
