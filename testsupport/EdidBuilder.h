#pragma once

// Builds EDID base blocks for tests: a valid header, version 1.3, the fields that are set,
// zero elsewhere and a correct checksum. Every setter returns the builder so that blocks
// read as one expression. Its job is byte-level control for the decoder's tests, odd and
// broken blocks included; the simulated desk makes its monitors' plausible blocks from a
// few facts with its own builder (sim/desk/EdidBuilder.h), which refuses what a real
// monitor could not carry.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport {

// One detailed timing descriptor in the units of the block (pixel clock in 10 kHz).
struct EdidTiming {
  std::uint16_t pixelClock10kHz = 14850;
  std::uint16_t horizontalActive = 1920;
  std::uint16_t horizontalBlanking = 280;
  std::uint16_t verticalActive = 1080;
  std::uint16_t verticalBlanking = 45;
  std::uint16_t horizontalFrontPorch = 88;  // 10 bits
  std::uint16_t horizontalSyncWidth = 44;   // 10 bits
  std::uint8_t verticalFrontPorch = 4;      // 6 bits
  std::uint8_t verticalSyncWidth = 5;       // 6 bits
  std::uint16_t horizontalImageMm = 527;
  std::uint16_t verticalImageMm = 296;
  std::uint8_t horizontalBorder = 0;
  std::uint8_t verticalBorder = 0;
  std::uint8_t flags = 0x1E;  // digital separate sync, both polarities positive
};

class EdidBuilder {
 public:
  static constexpr std::size_t kBlockSize = 128;
  static constexpr std::size_t kDescriptorSize = 18;

  EdidBuilder();

  // Three letters 'A'..'Z' (anything else is stored as its low five bits).
  EdidBuilder& Vendor(std::string_view kPnpId);
  EdidBuilder& ProductCode(std::uint16_t code);
  EdidBuilder& IdSerialNumber(std::uint32_t serial);
  // Year as a calendar year (1990..2245).
  EdidBuilder& Manufactured(std::uint8_t week, int year);
  EdidBuilder& Version(std::uint8_t version, std::uint8_t revision);
  EdidBuilder& ScreenSizeCm(std::uint8_t horizontal, std::uint8_t vertical);
  EdidBuilder& GammaByte(std::uint8_t code);
  // 10-bit values: red x, red y, green x, green y, blue x, blue y, white x, white y.
  EdidBuilder& Chromaticity(const std::array<std::uint16_t, 8>& kValues);
  // slot 0..3: descriptors at bytes 54, 72, 90, 108.
  EdidBuilder& DetailedTiming(int slot, const EdidTiming& kTiming);
  // A display descriptor: zero pixel clock, kTag, then kText (at most 13 bytes, longer is
  // cut) ended by a line feed and padded with spaces.
  EdidBuilder& TextDescriptor(int slot, std::uint8_t tag, std::string_view kText);
  EdidBuilder& Descriptor(int slot, const std::array<std::uint8_t, kDescriptorSize>& kBytes);
  EdidBuilder& Byte(std::size_t offset, std::uint8_t value);

  // The 128-byte block with its checksum byte set.
  std::vector<std::uint8_t> Build() const;

 private:
  std::array<std::uint8_t, kBlockSize> mBlock{};
};

}  // namespace testsupport
