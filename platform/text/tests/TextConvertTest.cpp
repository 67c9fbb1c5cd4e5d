/*
 * Checks the conversions declared in TextConvert.h against fixed inputs. Parameterized suites take
 * one row per case, and single tests cover round trips, the replacement of unpaired surrogates and
 * out-of-range wide characters, fixed-field copies and splitting. Each TEST_P body only compares
 * one call's result with its row's expected value.
 */
#include "text/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// Makes failure messages show the case's name instead of a dump of the struct.
void PrintTo(const Utf8Case& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, DecodesOrReplaces) {
  EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// The expected values show the decoder's rule: a truncated multi-byte sequence yields one U+FFFD.
// Overlong, surrogate and beyond-U+10FFFF forms yield one U+FFFD per byte, and a valid four-byte
// sequence becomes a surrogate pair. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16Test,
    ::testing::Values(
        Utf8Case{"ascii", "ZD5017", u"ZD5017"},
        Utf8Case{"cjk", "\xE8\x9E\xA2\xE5\xB9\x95", u"\u87A2\u5E55"},
        Utf8Case{"astral", "\xF0\x9F\x96\xA5", u"\U0001F5A5"},
        Utf8Case{"lone_continuation", "a\x80" "b", u"a\uFFFDb"},
        Utf8Case{"truncated", "a\xE8\x9E", u"a\uFFFD"},
        Utf8Case{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"beyond_unicode", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"invalid_ff", "\xFF", u"\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers all three pairs, including a character outside the 16-bit range that must survive as a
// surrogate pair in UTF-16.
TEST(TextConvertTest, RoundTripsThroughEveryForm) {
  const std::string text = "Lumora \xE8\x9E\xA2\xE5\xB9\x95 \xF0\x9F\x96\xA5";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  EXPECT_EQ(platform::WideToUtf8(platform::Utf8ToWide(text)), text);
  EXPECT_EQ(platform::Utf16ToWide(platform::WideToUtf16(platform::Utf8ToWide(text))),
            platform::Utf8ToWide(text));
}

TEST(TextConvertTest, UnpairedSurrogatesBecomeReplacement) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  // 0x110000 is one past the last code point, so it is replaced just like a lone surrogate.
  EXPECT_EQ(platform::WideToUtf8(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
}

TEST(TextConvertTest, FixedFieldKeepsItsTerminator) {
  char16_t field[4] = {u'x', u'x', u'x', u'x'};
  // Three units plus the terminator exactly fill four units; four units do not, and the failed
  // copy must leave an empty field, not the earlier text.
  EXPECT_TRUE(platform::CopyToUtf16Field(u"abc", field, 4));
  EXPECT_EQ(platform::Utf16FromField(field, 4), u"abc");
  EXPECT_FALSE(platform::CopyToUtf16Field(u"abcd", field, 4));
  EXPECT_EQ(platform::Utf16FromField(field, 4), u"");
  // With no NUL, the read stops at the capacity and gives all three units.
  const char16_t unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(platform::Utf16FromField(unterminated, 3), u"abc");
}

struct LittleEndianCase {
  std::vector<std::uint8_t> bytes;
  std::u16string expected;
};

class Utf16FromLittleEndianTest : public ::testing::TestWithParam<LittleEndianCase> {};

TEST_P(Utf16FromLittleEndianTest, ReadsUnitsUpToTheFirstNul) {
  const LittleEndianCase& kCase = GetParam();
  EXPECT_EQ(platform::Utf16FromLittleEndian(kCase.bytes.data(), kCase.bytes.size()), kCase.expected);
}

// The rows cover stopping at the first NUL unit, a buffer without one, text after an inner NUL
// being dropped, a surrogate pair in little-endian order, an odd trailing byte being ignored, and
// empty input.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16FromLittleEndianTest,
    ::testing::Values(LittleEndianCase{{'a', 0, 'b', 0, 0, 0}, u"ab"},
                      LittleEndianCase{{'a', 0, 'b', 0}, u"ab"},
                      LittleEndianCase{{'a', 0, 0, 0, 'c', 0}, u"a"},
                      LittleEndianCase{{0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, u"\u20AC\U0001F600"},
                      LittleEndianCase{{'a', 0, 'b'}, u"a"},
                      LittleEndianCase{{}, u""}));

struct SplitCase {
  std::wstring text;
  wchar_t separator;
  std::vector<std::wstring> parts;
};

class SplitNonEmptyTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNonEmptyTest, KeepsOnlyNonEmptyParts) {
  const SplitCase& kCase = GetParam();
  EXPECT_EQ(platform::SplitNonEmpty(kCase.text, kCase.separator), kCase.parts);
}

// Leading, trailing and repeated separators, and text made only of separators, produce no empty
// parts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitNonEmptyTest,
    ::testing::Values(SplitCase{L"DISPLAY#LMR5017#5&1#{e6}", L'#', {L"DISPLAY", L"LMR5017", L"5&1", L"{e6}"}},
                      SplitCase{L"##a###b#", L'#', {L"a", L"b"}},
                      SplitCase{L"MONITOR\\LMR5017\\{4d}\\0001", L'\\',
                                {L"MONITOR", L"LMR5017", L"{4d}", L"0001"}},
                      SplitCase{L"plain", L'#', {L"plain"}},
                      SplitCase{L"###", L'#', {}},
                      SplitCase{L"", L'#', {}}));

}  // namespace
