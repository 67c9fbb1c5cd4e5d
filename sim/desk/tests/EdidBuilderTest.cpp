/*
 * Tests EdidBuilder, a fluent builder whose Build returns a 128-byte EDID block made from a
 * vendor, product code, names, serial, date and timing. One test reads back fixed byte offsets and
 * the text descriptors, using DescriptorText to scan the descriptor slots. The parameterized suite
 * passes out-of-range input to Build and expects an empty result with an error message.
 */
#include "desk/EdidBuilder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using simdesk::EdidBuilder;

std::string DescriptorText(const std::vector<uint8_t>& kEdid, uint8_t tag) {
  for (size_t offset = 54; offset < 126; offset += 18) {
    if (kEdid[offset] == 0 && kEdid[offset + 1] == 0 && kEdid[offset + 3] == tag) {
      std::string text;
      for (size_t i = 5; i < 18 && kEdid[offset + i] != 0x0A; ++i) text.push_back(char(kEdid[offset + i]));
      return text;
    }
  }
  return "<none>";
}

TEST(EdidBuilderTest, EncodesIdentityTimingAndChecksum) {
  const std::vector<uint8_t> edid = EdidBuilder()
                                        .Vendor("LMR")
                                        .ProductCode(0x1B0A)
                                        .ModelName("ZD5017")
                                        .SerialText("5017A0042")
                                        .SerialNumber(0x01020304)
                                        .Manufactured(12, 2023)
                                        .Timing(2560, 1440, 59.95)
                                        .Build();
  ASSERT_EQ(edid.size(), 128u);
  EXPECT_EQ(edid[0], 0x00);
  EXPECT_EQ(edid[1], 0xFF);
  // "LMR": 12, 13, 18 in five-bit letters.
  EXPECT_EQ(edid[8], (12 << 2) | (13 >> 3));
  EXPECT_EQ(edid[9], ((13 & 7) << 5) | 18);
  // Product code 0x1B0A and serial 0x01020304 are stored low byte first.
  EXPECT_EQ(edid[10], 0x0A);
  EXPECT_EQ(edid[11], 0x1B);
  EXPECT_EQ(edid[12], 0x04);
  EXPECT_EQ(edid[15], 0x01);
  // Week 12, then the year stored as 2023 - 1990 = 33.
  EXPECT_EQ(edid[16], 12);
  EXPECT_EQ(edid[17], 33);
  // Active width and height keep their low eight bits in bytes 56 and 59 and their high four bits
  // in the upper nibbles of bytes 58 and 61; 2560 is 0xA00 and 1440 is 0x5A0.
  EXPECT_EQ(edid[56] | (edid[58] >> 4) << 8, 2560);
  EXPECT_EQ(edid[59] | (edid[61] >> 4) << 8, 1440);
  EXPECT_EQ(DescriptorText(edid, 0xFC), "ZD5017");
  EXPECT_EQ(DescriptorText(edid, 0xFF), "5017A0042");
  // All 128 bytes, checksum included, must sum to a multiple of 256.
  EXPECT_EQ(std::accumulate(edid.begin(), edid.end(), 0u) % 256, 0u);
}

TEST(EdidBuilderTest, ThirteenCharacterTextHasNoLineEndAndEmptyTextNoDescriptor) {
  // Thirteen characters fill the descriptor, so no 0x0A ends it; with no serial text set, no 0xFF
  // descriptor is written.
  const auto edid = EdidBuilder().ModelName("ABCDEFGHIJKLM").Build();
  ASSERT_EQ(edid.size(), 128u);
  EXPECT_EQ(DescriptorText(edid, 0xFC), "ABCDEFGHIJKLM");
  EXPECT_EQ(DescriptorText(edid, 0xFF), "<none>");
}

// Holds the builder by value, so each case carries its own settings into Build.
struct BadInput {
  const char* name;
  EdidBuilder builder;
};

void PrintTo(const BadInput& kInput, std::ostream* pOut) { *pOut << kInput.name; }

class EdidBuilderRefusal : public ::testing::TestWithParam<BadInput> {};

TEST_P(EdidBuilderRefusal, GivesNoBytesAndSaysWhy) {
  std::string error;
  // A refusing Build returns an empty vector and writes the reason into error.
  EXPECT_TRUE(GetParam().builder.Build(&error).empty());
  EXPECT_FALSE(error.empty());
}

// Each case breaks one rule: a vendor of three capitals, model text of at most 13 characters, no
// control characters in text, a year from 1990 on, or a nonzero width and refresh rate.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdidBuilderRefusal,
    ::testing::Values(BadInput{"ShortVendor", EdidBuilder().Vendor("LM")},
                      BadInput{"LowerCaseVendor", EdidBuilder().Vendor("lmr")},
                      BadInput{"LongModel", EdidBuilder().ModelName("ABCDEFGHIJKLMN")},
                      BadInput{"ControlInSerial", EdidBuilder().SerialText("A\nB")},
                      BadInput{"YearBefore1990", EdidBuilder().Manufactured(1, 1989)},
                      BadInput{"ZeroWidth", EdidBuilder().Timing(0, 1080, 60)},
                      BadInput{"ZeroRefresh", EdidBuilder().Timing(1920, 1080, 0)}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
