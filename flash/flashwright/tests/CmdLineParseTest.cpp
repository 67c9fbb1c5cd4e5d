// The long-option parser over the engine's own option table: returned values, option
// errors, arguments, messages on the error stream and the permuted argument vector.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedConsole.h"
#include "flashwright/DnYoCmdLindParse.h"
#include "flashwright/OptionTable.h"

using namespace flashwright;

namespace {

// One argument list run through GetOpt until it returns -1. It records every value returned, the
// error text and, where it matters, the argument vector afterwards.
struct ParserCase {
  const char* name;
  std::vector<std::string> args;  // after the program-name token
  // One item per GetOpt call before -1: "value", "value=argument", or "?/error".
  std::vector<std::string> returns;
  std::string err;
  std::vector<std::string> argvAfter;  // empty: unchanged
  int indexAfter;                      // option index after -1
};

// A '?' becomes "?/" plus the parser's error: 0 for unknown or ambiguous commands, 1 for a refused
// or missing argument, and the character code for a bad short option ('x' is 120). Other values
// carry any attached argument after '='.
std::string Describe(int value, const DnYoCmdLindParse& parser) {
  if (value == '?') return "?/" + std::to_string(parser.OptionError());
  std::string text = std::to_string(value);
  if (parser.OptionArgument() != nullptr) text += std::string("=") + parser.OptionArgument();
  return text;
}

class CmdLineParseTest : public testing::TestWithParam<ParserCase> {};

TEST_P(CmdLineParseTest, Walks) {
  const ParserCase& c = GetParam();
  // The parser reorders argv, so its pointers point into strings owned here. argc leaves out the
  // final null pointer.
  std::vector<std::string> storage{"Flashwright"};
  storage.insert(storage.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  CapturedConsole captured;
  OptionGroups groups;
  const auto table = BuildOptionTable(groups);
  DnYoCmdLindParse parser(captured.Console().Err());
  parser.AddLongOptions(table.data());

  std::vector<std::string> returns;
  int value = 0;
  // The cap of 20 stops a parser that never returns -1; the check after the loop then fails.
  while ((value = parser.GetOpt(argc, argv.data(), nullptr)) != -1 && returns.size() < 20) {
    returns.push_back(Describe(value, parser));
  }
  EXPECT_EQ(value, -1);
  EXPECT_EQ(returns, c.returns);
  EXPECT_EQ(captured.Err(), c.err);
  // Messages go to the error stream alone.
  EXPECT_EQ(captured.Out(), "");
  EXPECT_EQ(parser.OptionIndex(), c.indexAfter);
  if (!c.argvAfter.empty()) {
    std::vector<std::string> after;
    // Compares from index 1, leaving out the program name.
    for (int i = 1; i < argc; ++i) after.emplace_back(argv[static_cast<size_t>(i)]);
    EXPECT_EQ(after, c.argvAfter);
  }
}

// In NonOptionsMovedBehind the operands a, -, b and c keep their order behind the options, and
// index 4 points at "a". With "--", operands before it are moved behind it and the index points
// just past it. An argument taken from the next element counts that element, so --bank 5 ends at 3
// where --bank=5 ends at 2.
const ParserCase kParserCases[] = {
    {"EqualsArgument", {"--bank=5"}, {"16=5"}, "", {}, 2},
    {"NextElementArgument", {"--bank", "5"}, {"16=5"}, "", {}, 3},
    {"AmbiguousPrefix",
     {"--ban", "--isp"},
     {"?/0", "0"},
     "Flashwright: command '--ban' is ambiguous; possibilities: '--bankerase' '--bank' "
     "'--bank1' '--bank2' '--bank3' '--bank4' '--bank5' '--bank6' '--bank7' '--bank8' "
     "'--bank9' '--bankeraseindex' '--bankerasecount'\n",
     {},
     3},
    {"ExactMatchBeatsLongerName", {"--sendudi"}, {"0"}, "", {}, 2},
    {"PrefixOfDifferingEntries",
     {"--sendu"},
     {"?/0"},
     "Flashwright: command '--sendu' is ambiguous; possibilities: '--senduserdefinedinfo' "
     "'--sendudimode'\n",
     {},
     2},
    {"UniquePrefix", {"--flagd", "1,2"}, {"37=1,2"}, "", {}, 3},
    {"NoArgumentAllowed",
     {"--verify=1"},
     {"?/1"},
     "Flashwright: option '--verify' doesn't allow an argument\n",
     {},
     2},
    {"MissingArgument",
     {"--isp", "--fw"},
     {"0", "?/1"},
     "Flashwright: option '--fw' requires an argument\n",
     {},
     3},
    {"ArgumentLooksLikeOption", {"--fw", "--bank"}, {"1=--bank"}, "", {}, 3},
    {"Unrecognized",
     {"--nosuch=3"},
     {"?/0"},
     "Flashwright: unrecognized command '--nosuch=3'\n",
     {},
     2},
    {"ShortOption", {"-x"}, {"?/120"}, "Flashwright: invalid option -- 'x'\n", {}, 2},
    {"ShortCluster",
     {"-xy"},
     {"?/120", "?/121"},
     "Flashwright: invalid option -- 'x'\nFlashwright: invalid option -- 'y'\n",
     {},
     2},
    {"NonOptionsMovedBehind",
     {"a", "-", "--isp", "b", "--bank", "3", "c"},
     {"0", "16=3"},
     "",
     {"--isp", "--bank", "3", "a", "-", "b", "c"},
     4},
    {"DoubleDashEndsOptions",
     {"--isp", "--", "--erase", "x"},
     {"0"},
     "",
     {"--isp", "--", "--erase", "x"},
     3},
    {"DoubleDashAfterNonOption",
     {"w", "--isp", "--", "--erase"},
     {"0"},
     "",
     {"--isp", "--", "w", "--erase"},
     3},
    {"NothingButNonOptions", {"w", "v"}, {}, "", {"w", "v"}, 1},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Table, CmdLineParseTest, testing::ValuesIn(kParserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A flag option returns 0 and stores its value in its group's field, here 0x8 in action. The
// reported index is the table entry that matched.
TEST(CmdLineParse, FlagOptionStoresItsBitAndReportsItsIndex) {
  std::string prog = "Flashwright", isp = "--isp", fw = "--fw1=a.bin";
  char* argv[] = {prog.data(), isp.data(), fw.data(), nullptr};
  OptionGroups groups;
  const auto table = BuildOptionTable(groups);
  // The table is the kOptionCount options followed by one null entry.
  ASSERT_EQ(table.size(), static_cast<size_t>(kOptionCount) + 1);
  DnYoCmdLindParse parser(stderr);
  parser.AddLongOptions(table.data());
  int index = -1;
  EXPECT_EQ(parser.GetOpt(3, argv, &index), 0);
  EXPECT_EQ(groups.action, 0x8);
  EXPECT_STREQ(table[static_cast<size_t>(index)].name, "isp");
  EXPECT_EQ(parser.GetOpt(3, argv, &index), kOptFw1);
  EXPECT_STREQ(table[static_cast<size_t>(index)].name, "fw1");
  EXPECT_STREQ(parser.OptionArgument(), "a.bin");
  EXPECT_EQ(parser.GetOpt(3, argv, &index), -1);
  // After the end, and with argc 0, GetOpt keeps returning -1.
  EXPECT_EQ(parser.GetOpt(0, argv, &index), -1);
}

// The engine's table has no prefix shared by equal entries alone, so a small table of its
// own: "alpha" and "alps" set the same bit, "alto" is another option.
TEST(CmdLineParse, PrefixOfEqualEntriesOnlyIsUnique) {
  // --alp matches alpha and alps, which set the same bit to the same value. It is therefore not
  // ambiguous and reports the first of them. --al also matches alto and is ambiguous; the message
  // lists alpha but not its twin alps.
  int bits = 0;
  const LongOption kTable[] = {{"alpha", kNoArgument, &bits, 4},
                               {"alps", kNoArgument, &bits, 4},
                               {"alto", kNoArgument, nullptr, 9},
                               {nullptr, 0, nullptr, 0}};
  const struct {
    const char* pArgument;
    int result;
    int bits;
    int index;  // entry reported; -1 none
    const char* pErr;
  } kCases[] = {
      {"--alp", 0, 4, 0, ""},
      {"--alps", 0, 4, 1, ""},
      {"--alt", 9, 0, 2, ""},
      {"--al", '?', 0, -1,
       "Flashwright: command '--al' is ambiguous; possibilities: '--alpha' '--alto'\n"},
  };
  for (const auto& kCase : kCases) {
    bits = 0;
    std::string prog = "Flashwright", argument = kCase.pArgument;
    char* argv[] = {prog.data(), argument.data(), nullptr};
    // A new console and parser per case, since a parser keeps its position between calls.
    CapturedConsole captured;
    DnYoCmdLindParse parser(captured.Console().Err());
    parser.AddLongOptions(kTable);
    int index = -1;
    EXPECT_EQ(parser.GetOpt(2, argv, &index), kCase.result) << kCase.pArgument;
    EXPECT_EQ(bits, kCase.bits) << kCase.pArgument;
    EXPECT_EQ(index, kCase.index) << kCase.pArgument;
    EXPECT_EQ(captured.Err(), kCase.pErr) << kCase.pArgument;
  }
}

}  // namespace
