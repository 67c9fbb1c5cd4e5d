/*
 * Runs SplitCommandLine over a table of lines, each stating whether splitting succeeds and the
 * exact tokens it should give. The test checks success or failure first and compares tokens only
 * when a result exists, so failing cases leave their token list empty. Each generated test is
 * named after its case's name field.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "flashwright/SplitCommandLine.h"

namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
  const char* name;
  const char* line;
  bool splits;
  Tokens tokens;
};

// Test names carry the case; the listing needs no byte dump of it.
void PrintTo(const SplitCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsAsTheOptionLanguageExpects) {
  const auto& c = GetParam();
  const auto tokens = flashwright::SplitCommandLine(c.line);
  // ASSERT rather than EXPECT, because on a mismatch the optional may be empty and must not be
  // dereferenced below.
  ASSERT_EQ(tokens.has_value(), c.splits);
  if (c.splits) {
    EXPECT_EQ(*tokens, c.tokens);
  }
}

// Only spaces separate tokens, so a tab stays inside one. Quotes may sit mid-token and are
// dropped. Any empty quoted span or odd quote count makes the whole line fail, even after full
// spans.
const SplitCase kCases[] = {
    {"BootferryLine",
     "Flashwright --ispuser --fw \"/fw dir/a b.bin\" --bank 1 --flagaddr 0x1f000 --flagdata "
     "\"0xaa,0x55\"",
     true,
     {"Flashwright", "--ispuser", "--fw", "/fw dir/a b.bin", "--bank", "1", "--flagaddr",
      "0x1f000", "--flagdata", "0xaa,0x55"}},
    {"RunsOfBlanksSeparateLikeOne", "  Flashwright   --isp    --fw  a.bin  ", true,
     {"Flashwright", "--isp", "--fw", "a.bin"}},
    {"TabsAreOrdinary", "a\tb c", true, {"a\tb", "c"}},
    {"QuotedValueAfterEquals", "x --fw=\"a b.bin\"", true, {"x", "--fw=a b.bin"}},
    {"EverySpanOfOneTokenPutBack", "x --fw=\"a b\"\"c d\" \"e f\"", true,
     {"x", "--fw=a bc d", "e f"}},
    {"SameSpanTextTwice", "\"a b\" \"a b\"", true, {"a b", "a b"}},
    {"SpanTextAlsoUnquoted", "q\"b\"\"z\" \"b\"", true, {"qbz", "b"}},
    {"EmptyLineHasNoTokens", "", true, {}},
    {"EmptyQuotedSpanFails", "Flashwright --fw \"\"", false, {}},
    {"EmptySpanAfterAFullOneFails", "x \"a\" \"\"", false, {}},
    {"OddQuoteCountFails", "x \"a\" \"b", false, {}},
    {"SingleQuoteFails", "x \"", false, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, SplitCommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
