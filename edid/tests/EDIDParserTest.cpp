/*
 * Checks EDIDParser's decoding of a base block against expected values. Each test builds its bytes
 * either from the two shared samples or from EdidBuilder with only the bytes under test set.
 * Checks go through Decode, so most tests see the parser after a single SetRaw; DescriptorTextTest
 * instead reuses a parser that decoded SampleA first. Parameterised suites cover the
 * identification bytes, the gamma byte, the flags byte of the first detailed timing, and the rules
 * for choosing serial-number and model-name text among the four descriptor slots.
 */
#include "edid/EDIDParser.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "EdidSamples.h"
#include "testsupport/EdidBuilder.h"

namespace {

using PreferTimingMode::StereoViewingSupport;
using PreferTimingMode::SyncSignal;
using testsupport::EdidBuilder;
using testsupport::EdidTiming;

using Bytes = std::vector<std::uint8_t>;

// Returns a parser that has seen only kBytes; a test that needs state left by an earlier block
// calls SetRaw again itself.
EDIDParser Decode(const Bytes& kBytes) {
  EDIDParser parser;
  parser.SetRaw(kBytes);
  return parser;
}

// Pins the values seen before any SetRaw: empty raw bytes and texts, zero numbers, stereo Off and
// a value-initialised SyncSignal.
TEST(EDIDParserTest, NewObjectIsEmptyAndZero) {
  const EDIDParser parser;
  EXPECT_TRUE(parser.GetRaw().empty());
  EXPECT_EQ(parser.GetSN(), L"");
  EXPECT_EQ(parser.GetModelName(), L"");
  EXPECT_EQ(parser.GetVenderCode(), L"");
  EXPECT_EQ(parser.GetProductCode(), L"");
  EXPECT_EQ(parser.GetIDSerialNumber(), 0);
  EXPECT_EQ(parser.GetGamma(), 0.0);
  EXPECT_EQ(parser.GetResolutionX(), 0u);
  EXPECT_EQ(parser.GetIsStereoVideo(), StereoViewingSupport::Off);
  EXPECT_EQ(parser.GetSyncSignal(), SyncSignal{});
}

// SampleB holds its serial text in slot 2 and model names in slots 1 and 3, so the expected "LAST
// B" also shows that a later name replaces an earlier one.
TEST(EDIDParserTest, DecodesEveryFieldOfAFullBlock) {
  const Bytes block = edid_test::SampleB();
  const EDIDParser parser = Decode(block);
  EXPECT_EQ(parser.GetRaw(), block);
  EXPECT_EQ(parser.GetSN(), L"SN-B 0042");
  EXPECT_EQ(parser.GetModelName(), L"LAST B");
  EXPECT_EQ(parser.GetEDIDVersion(), L"2");
  EXPECT_EQ(parser.GetEDIDRevision(), L"4");
  EXPECT_EQ(parser.GetVenderCode(), L"GSM");
  EXPECT_EQ(parser.GetRawVenderCode(), 0x1E6D);
  EXPECT_EQ(parser.GetProductCode(), L"A1B");
  // Bytes 10 and 11 are little-endian, 0x1B then 0x0A, so the number is 0x0A1B = 2587 and the text
  // is that number in hex without its leading zero.
  EXPECT_EQ(parser.GetRawProductCode(), 2587);
  // The all-ones 32-bit serial is read back as a signed int, hence -1.
  EXPECT_EQ(parser.GetIDSerialNumber(), -1);
  EXPECT_EQ(parser.GetWeekOfManufacture(), L"52");
  EXPECT_EQ(parser.GetYearOfManufacture(), L"2023");
  // Gamma byte 254 gives (254 + 100) / 100 = 3.54, expected rounded to 3.5.
  EXPECT_EQ(parser.GetGamma(), 3.5);
  // Each coordinate is its 10-bit builder value over 1024, so 1023 gives 1023/1024 and 512 gives
  // 0.5; these exact binary fractions let EXPECT_EQ compare doubles.
  EXPECT_EQ(parser.GetRed_x(), 1023 / 1024.0);
  EXPECT_EQ(parser.GetRed_y(), 1 / 1024.0);
  EXPECT_EQ(parser.GetGreen_x(), 0.5);
  EXPECT_EQ(parser.GetGreen_y(), 0.25);
  EXPECT_EQ(parser.GetBlue_x(), 0.125);
  EXPECT_EQ(parser.GetBlue_y(), 0.0625);
  EXPECT_EQ(parser.GetWhite_x(), 0.03125);
  EXPECT_EQ(parser.GetWhite_y(), 0.015625);
  EXPECT_EQ(parser.GetHorizentalScreenSize(), 60u);
  EXPECT_EQ(parser.GetVerticalScreenSize(), 34u);
  // The builder's clock of 24150 is expected as 241.5, one hundredth of it.
  EXPECT_DOUBLE_EQ(parser.GetPixelClock(), 241.5);
  EXPECT_EQ(parser.GetHorizentalAddressableVideo(), 2560u);
  EXPECT_EQ(parser.GetVerticalAddressableVideo(), 1440u);
  EXPECT_EQ(parser.GetHorizentalFrontPorch(), 48u);
  EXPECT_EQ(parser.GetHorizentalSyncPulseWidth(), 32u);
  EXPECT_EQ(parser.GetVerticalFrontPorch(), 3u);
  EXPECT_EQ(parser.GetVerticalSyncPulseWidth(), 6u);
  EXPECT_EQ(parser.GetHorizentalAddressableImageSize(), 597u);
  EXPECT_EQ(parser.GetHorizentalBorderSize(), 2u);
  EXPECT_EQ(parser.GetVerticalBorderSize(), 3u);
  EXPECT_TRUE(parser.GetIsInterlacedTimingVideo());
  EXPECT_EQ(parser.GetIsStereoVideo(), StereoViewingSupport::On);
  // Flags 0x86 set bits 7, 2 and 1 with bit 4 clear: analog sync, serrations and sync-on-RGB both
  // read 2, and bit 7 makes the timing interlaced and stereo On, as in FlagsTest.
  EXPECT_EQ(parser.GetSyncSignal(), (SyncSignal{0, 0, 2, 2, 0}));
  // The resolution matches the addressable size because slot 0 holds the detailed timing.
  EXPECT_EQ(parser.GetResolutionX(), 2560u);
  EXPECT_EQ(parser.GetResolutionY(), 1440u);
}

// The bytes past 128 are filled with 0xFC, the model-name tag, yet the texts must match the
// 128-byte decode; only the base block is searched, while GetRaw keeps all 256 bytes.
TEST(EDIDParserTest, IgnoresExtensionBlocks) {
  Bytes bytes = edid_test::SampleA();
  const EDIDParser base = Decode(bytes);
  bytes.resize(256, 0xFC);
  const EDIDParser extended = Decode(bytes);
  EXPECT_EQ(extended.GetRaw().size(), 256u);
  EXPECT_EQ(extended.GetModelName(), base.GetModelName());
  EXPECT_EQ(extended.GetSN(), base.GetSN());
}

// Byte 56 gives the low eight bits of the horizontal active pixels and the high nibble of byte 58
// gives bits 8 to 11: 0x80 | (0x7 << 8) = 0x780 = 1920.
TEST(EDIDParserTest, HighNibbleOfActivePixelsGivesResolution) {
  const Bytes bytes = EdidBuilder().Byte(56, 0x80).Byte(58, 0x70).Build();
  const EDIDParser parser = Decode(bytes);
  EXPECT_EQ(parser.GetHorizentalAddressableVideo(), 1920u);
  EXPECT_EQ(parser.GetResolutionX(), 1920u);
}

// The builder writes wider porch and sync values than the parser keeps; only the low byte
// (horizontal) or low nibble (vertical) is expected: 0x3FF gives 0xFF, 0x2AA gives 0xAA, 0x3F
// gives 0x0F and 0x2A gives 0x0A.
TEST(EDIDParserTest, PorchAndSyncKeepOnlyTheirLowBits) {
  EdidTiming timing;
  timing.horizontalFrontPorch = 0x3FF;
  timing.horizontalSyncWidth = 0x2AA;
  timing.verticalFrontPorch = 0x3F;
  timing.verticalSyncWidth = 0x2A;
  const EDIDParser parser = Decode(EdidBuilder().DetailedTiming(0, timing).Build());
  EXPECT_EQ(parser.GetHorizentalFrontPorch(), 0xFFu);
  EXPECT_EQ(parser.GetHorizentalSyncPulseWidth(), 0xAAu);
  EXPECT_EQ(parser.GetVerticalFrontPorch(), 0x0Fu);
  EXPECT_EQ(parser.GetVerticalSyncPulseWidth(), 0x0Au);
}

// ---- Identification ----

struct IdentityCase {
  const char* name;
  // Raw bytes 8 to 11: the vendor word is big-endian in bytes 8 and 9, and the product code
  // little-endian in bytes 10 and 11.
  std::uint8_t b8, b9, b10, b11;
  std::uint32_t serial;
  // Each 5-bit group of the vendor word maps 1 to 'A': 0x10AC splits into 4, 5 and 12, giving DEL.
  const wchar_t* vendor;
  int rawVendor;
  const wchar_t* product;
  int rawProduct;
  // The 32-bit serial read back as int, so 0xFFFFFFFF is -1 and 0x80000000 is INT_MIN.
  int idSerial;
};

void PrintTo(const IdentityCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// Only bytes 8 to 11 and the serial are set, so every other byte keeps EdidBuilder's default.
TEST_P(IdentityTest, Decodes) {
  const IdentityCase& c = GetParam();
  const EDIDParser parser = Decode(EdidBuilder()
                                       .Byte(8, c.b8)
                                       .Byte(9, c.b9)
                                       .Byte(10, c.b10)
                                       .Byte(11, c.b11)
                                       .IdSerialNumber(c.serial)
                                       .Build());
  EXPECT_EQ(parser.GetVenderCode(), c.vendor);
  EXPECT_EQ(parser.GetRawVenderCode(), c.rawVendor);
  EXPECT_EQ(parser.GetProductCode(), c.product);
  EXPECT_EQ(parser.GetRawProductCode(), c.rawProduct);
  EXPECT_EQ(parser.GetIDSerialNumber(), c.idSerial);
}

// The product text is the product number in uppercase hex without leading zeros, as "A1B", "100"
// and "0" show; a letter group of zero becomes '@', the character just below 'A'.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityTest,
    ::testing::Values(
        IdentityCase{"dell", 0x10, 0xAC, 0x1B, 0x0A, 1, L"DEL", 0x10AC, L"A1B", 2587, 1},
        IdentityCase{"goldstar", 0x1E, 0x6D, 0, 0, 0x7FFFFFFF, L"GSM", 0x1E6D, L"0", 0, INT_MAX},
        IdentityCase{"all_ones_serial", 0x35, 0xB2, 0xFF, 0xFF, 0xFFFFFFFF, L"MMR", 0x35B2,
                     L"FFFF", 65535, -1},
        IdentityCase{"top_bit_serial", 0x10, 0xAC, 0x00, 0x01, 0x80000000, L"DEL", 0x10AC,
                     L"100", 256, INT_MIN},
        // Out-of-range letter groups are decoded as they are, not refused.
        IdentityCase{"raw_groups", 0x00, 0x00, 0x01, 0x00, 0xFEDCBA98, L"@@@", 0, L"1", 1,
                     static_cast<int>(0xFEDCBA98 - 0x100000000LL)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Gamma ----

class GammaTest : public ::testing::TestWithParam<std::pair<int, double>> {};

TEST_P(GammaTest, RoundsToOneDecimal) {
  const auto [code, gamma] = GetParam();
  EXPECT_EQ(Decode(EdidBuilder().GammaByte(static_cast<std::uint8_t>(code)).Build()).GetGamma(),
            gamma);
}

INSTANTIATE_TEST_SUITE_P(Cases, GammaTest,
                         ::testing::Values(std::pair{255, 0.0}, std::pair{120, 2.2},
                                           std::pair{0, 1.0}, std::pair{5, 1.0},
                                           std::pair{254, 3.5}, std::pair{100, 2.0}));

// ---- Byte 71: interlace, stereo, sync ----

struct FlagsCase {
  const char* name;
  std::uint8_t flags;
  // syncKind follows bit 4, 0 analog and 1 digital; compositeForm follows bit 3, 0 or 1 for analog
  // and 0 or 2 for digital. In the last three fields 1 means the bit is clear, 2 that it is set,
  // and 0 that the field does not apply to that sync kind.
  SyncSignal sync;
};

void PrintTo(const FlagsCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class FlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(FlagsTest, DecodesSyncInterlaceAndStereo) {
  const FlagsCase& c = GetParam();
  // Byte 71 is the last byte of the slot-0 descriptor (54 + 17), its flags byte.
  const EDIDParser parser = Decode(EdidBuilder().Byte(71, c.flags).Build());
  EXPECT_EQ(parser.GetSyncSignal(), c.sync);
  const bool interlaced = (c.flags & 0x80) != 0;
  EXPECT_EQ(parser.GetIsInterlacedTimingVideo(), interlaced);
  // Stereo is expected On exactly when bit 7 is set, whatever bits 6, 5 and 0 hold; the 0xFB case
  // sets those too.
  EXPECT_EQ(parser.GetIsStereoVideo(),
            interlaced ? StereoViewingSupport::On : StereoViewingSupport::Off);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlagsTest,
    ::testing::Values(FlagsCase{"analog_plain", 0x00, {0, 0, 1, 1, 0}},
                      FlagsCase{"analog_bipolar_serrated_rgb", 0x0E, {0, 1, 2, 2, 0}},
                      FlagsCase{"analog_interlaced", 0x82, {0, 0, 1, 2, 0}},
                      FlagsCase{"digital_composite", 0x10, {1, 0, 1, 0, 1}},
                      FlagsCase{"digital_composite_serrated_hpos", 0x16, {1, 0, 2, 0, 2}},
                      FlagsCase{"digital_separate_vpos_hpos", 0x1E, {1, 2, 0, 2, 2}},
                      FlagsCase{"digital_separate_negative", 0x18, {1, 2, 0, 1, 1}},
                      FlagsCase{"digital_separate_interlaced_stereo_bits", 0xFB,
                                {1, 2, 0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Serial number and model name ----

using Descriptor = std::array<std::uint8_t, EdidBuilder::kDescriptorSize>;

// A display descriptor from raw text bytes, no line feed added.
Descriptor RawText(std::uint8_t tag, const std::string& kText) {
  // Bytes 0 to 2 stay zero, which marks a display descriptor rather than a timing. Text starts at
  // byte 5, characters past the descriptor end are dropped, and the remaining bytes stay zero, so
  // "AB" is followed by NUL.
  Descriptor d{};
  d[3] = tag;
  for (size_t i = 0; i < kText.size() && 5 + i < d.size(); ++i) {
    d[5 + i] = static_cast<std::uint8_t>(kText[i]);
  }
  return d;
}

// A detailed timing whose horizontal blanking byte (descriptor byte 3) equals kTag.
Descriptor TimingLookingTagged(std::uint8_t tag) {
  Descriptor d{};
  // Non-zero clock bytes 0 and 1 make this a detailed timing, and the letters from byte 5 on would
  // read as valid text if it were taken for a display descriptor.
  d[0] = 0x02;
  d[1] = 0x3A;
  d[2] = 0x80;
  d[3] = tag;
  d[4] = 0x70;
  for (size_t i = 5; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>('A' + i);
  return d;
}

struct TextCase {
  const char* name;
  // Pairs of a slot from 0 to 3 and the bytes written there with builder.Descriptor.
  std::vector<std::pair<int, Descriptor>> descriptors;
  std::wstring sn;
  std::wstring model;
};

void PrintTo(const TextCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class DescriptorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DescriptorTextTest, PicksSerialNumberAndModelName) {
  const TextCase& c = GetParam();
  EdidBuilder builder;
  for (const auto& [slot, bytes] : c.descriptors) builder.Descriptor(slot, bytes);
  // Decoded over a block that had both texts, so an empty result is a decoded one.
  EDIDParser parser = Decode(edid_test::SampleA());
  // This second SetRaw replaces SampleA's texts, so the "none" case expects both to come back
  // empty.
  parser.SetRaw(builder.Build());
  EXPECT_EQ(parser.GetSN(), c.sn);
  EXPECT_EQ(parser.GetModelName(), c.model);
}

// The name ends at the line feed, so the spaces after it are dropped and "ABCD" remains.
const Descriptor kNameLfSpaces = RawText(0xFC, "ABCD\n        ");
// Thirteen characters with no line feed are all kept, trailing spaces included.
const Descriptor kNameFull = RawText(0xFC, "ABCDEFGHIJ   ");
const Descriptor kSerialGood = RawText(0xFF, "SN123\n");
// The literal is split so that "\x01" does not swallow the digits "23"; the control byte makes
// this serial invalid.
const Descriptor kSerialBad = RawText(0xFF, "SN\x01" "23\n");

// These cases pin the selection rules. The first serial descriptor decides even when it is
// invalid, while the last valid name wins and invalid names are skipped. Control bytes, 0x7F and
// NUL all make text invalid. A slot counts as a descriptor only when both clock bytes are zero,
// which the last two cases show by clearing one clock byte each.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorTextTest,
    ::testing::Values(
        TextCase{"none", {}, L"", L""},
        TextCase{"name_ends_at_line_feed", {{1, kNameLfSpaces}}, L"", L"ABCD"},
        TextCase{"thirteen_chars_keep_trailing_spaces", {{1, kNameFull}}, L"", L"ABCDEFGHIJ   "},
        TextCase{"last_valid_name_wins",
                 {{1, RawText(0xFC, "FIRST\n")}, {3, RawText(0xFC, "LAST\n")}}, L"", L"LAST"},
        TextCase{"invalid_name_skipped",
                 {{1, RawText(0xFC, "GOOD\n")}, {2, RawText(0xFC, "BA\x7F" "D\n")}}, L"",
                 L"GOOD"},
        TextCase{"nul_in_name_is_invalid", {{1, RawText(0xFC, "AB")}}, L"", L""},
        TextCase{"first_serial_decides", {{0, kSerialGood}, {2, RawText(0xFF, "OTHER\n")}},
                 L"SN123", L""},
        TextCase{"invalid_first_serial_empties", {{1, kSerialBad}, {2, kSerialGood}}, L"", L""},
        TextCase{"descriptor_four_is_read", {{3, kSerialGood}}, L"SN123", L""},
        TextCase{"empty_text", {{1, RawText(0xFF, "\n")}}, L"", L""},
        // Bytes 2 and 4 of a display descriptor are not examined.
        TextCase{"reserved_bytes_ignored",
                 {{1, [] { Descriptor d = kNameLfSpaces; d[2] = 0x11; d[4] = 0x22; return d; }()}},
                 L"", L"ABCD"},
        // A detailed timing is never a display descriptor, whatever its byte 3 holds.
        TextCase{"timing_with_serial_tag_ignored",
                 {{0, TimingLookingTagged(0xFF)}, {1, kSerialGood}}, L"SN123", L""},
        TextCase{"timing_with_name_tag_ignored",
                 {{1, kNameLfSpaces}, {2, TimingLookingTagged(0xFC)}}, L"", L"ABCD"},
        TextCase{"timing_with_low_clock_byte_only",
                 {{0, [] { Descriptor d = TimingLookingTagged(0xFF); d[1] = 0; return d; }()},
                  {1, kSerialGood}},
                 L"SN123", L""},
        TextCase{"timing_with_high_clock_byte_only",
                 {{0, [] { Descriptor d = TimingLookingTagged(0xFC); d[0] = 0; return d; }()}},
                 L"", L""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
