/*
 * Checks that s2ws turns UTF-8 into a wide string without throwing, putting U+FFFD where bytes do
 * not form valid UTF-8.
 */
#include "edid/EDIDParser.h"

#include <gtest/gtest.h>

namespace {

struct S2wsCase {
  const char* name;
  std::string utf8;
  std::wstring wide;
};

void PrintTo(const S2wsCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class S2wsTest : public ::testing::TestWithParam<S2wsCase> {};

TEST_P(S2wsTest, ConvertsOrReplacesWithoutThrowing) {
  std::wstring wide;
  EXPECT_NO_THROW(wide = s2ws(GetParam().utf8));
  EXPECT_EQ(wide, GetParam().wide);
}

// A sequence cut short at the end yields a single U+FFFD for both of its bytes, and an embedded
// NUL is kept, so the lengths must match as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, S2wsTest,
    ::testing::Values(S2wsCase{"empty", "", L""},
                      S2wsCase{"ascii", "DELL U2415", L"DELL U2415"},
                      S2wsCase{"cjk", "\xE8\x9E\xA2\xE5\xB9\x95", L"\u87A2\u5E55"},
                      S2wsCase{"lone_continuation", "A\x80" "B", L"A\uFFFDB"},
                      S2wsCase{"truncated_sequence", "AB\xE8\x9E", L"AB\uFFFD"},
                      S2wsCase{"latin1_byte", "caf\xE9", L"caf\uFFFD"},
                      S2wsCase{"embedded_nul", std::string("A\0B", 3), std::wstring(L"A\0B", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
