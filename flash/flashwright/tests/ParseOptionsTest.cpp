// The option language: each command line's result, its printed messages and the fields it
// set. --erase is the neutral action (it needs no firmware).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OptionStageRunner.h"
#include "flashwright/ParseOptions.h"
#include "text/TextConvert.h"

using namespace flashwright;

namespace {

using Check = std::function<void(const IspOptionSet&)>;

// One row of the table: the .bin files to create, the arguments after the program name, the value
// Run must return, the exact standard and error output, and an optional check of the parsed option
// set. A result of 1 can still come with printed messages, as the NonOptionWords and
// UnknownOptionGoesOn rows show.
struct LineCase {
  const char* name;
  std::vector<std::string> bins;  // one-byte .bin files in the module directory
  std::vector<std::string> args;
  int result;
  std::string out;
  std::string err;
  // May be null, in which case only the result and the output are compared.
  Check check;
};

std::wstring FirmwarePath(const IspOptionSet& set, int index) {
  const auto found = set.firmwareMap.find(index);
  return found == set.firmwareMap.end() ? L"<none>" : found->second.path;
}

class ParseOptionsTest : public testing::TestWithParam<LineCase> {};

TEST_P(ParseOptionsTest, Line) {
  const LineCase& c = GetParam();
  OptionStageRunner runner;
  // Each listed .bin is written as a one-byte file before parsing, so --fw and --searchfw can find
  // it.
  for (const auto& bin : c.bins) runner.MakeFile(bin, 1);
  EXPECT_EQ(runner.Run(c.args), c.result);
  // Both outputs are compared whole, so any extra or missing message fails the row.
  EXPECT_EQ(runner.Out(), c.out);
  EXPECT_EQ(runner.Err(), c.err);
  if (c.check) c.check(runner.Set());
}

// A plain --bank counts as --bank0, and its messages print it that way. The bank value is taken as
// a number that must lie in 0 to 255. The range message shows the typed value unchanged.
const LineCase kLineCases[] = {
    {"BankOutOfRange", {}, {"--erase", "--bank", "256"}, 0,
     "Parameter out of range 0~255! --bank0 256\n", "", nullptr},
    {"BankLoss", {}, {"--erase", "--bank1", "-1"}, 0,
     "Parameter illegal, start bank value is loss! --bank1 -1 \n", "", nullptr},
    {"BankNegative", {}, {"--erase", "--bank", "-2"}, 0,
     "Parameter out of range 0~255! --bank0 -2\n", "", nullptr},
    // A 64-bit long must not wrap 2^32 to bank 0.
    {"BankSaturates", {}, {"--erase", "--bank", "4294967296"}, 0,
     "Parameter out of range 0~255! --bank0 4294967296\n", "", nullptr},
    {"BankNotANumber", {}, {"--erase", "--bank2", "3x"}, 0,
     "Parameter illegal! --bank2 3x \n", "", nullptr},
    {"BankRepeatedKeepsLast", {}, {"--erase", "--bank1", "3", "--bank1", "0x4"}, 1, "", "",
     [](const IspOptionSet& set) {
       // The later --bank1 wins, and hex is accepted. A bank with no --fw still creates firmware
       // entry 1, with an empty path.
       EXPECT_EQ(set.param.startBank[1], 4);
       EXPECT_EQ(set.firmwareMap.at(1).startBank, 4);
       EXPECT_EQ(FirmwarePath(set, 1), L"");
     }},
    {"FwTwice", {}, {"--erase", "--fw", "a.bin", "--fw", "b.bin"}, 0,
     "Parameter has been detected two or more times! --fw0 \n", "", nullptr},
    {"FwAfterBank", {}, {"--erase", "--bank3", "7", "--fw3", "c.bin"}, 1, "", "",
     [](const IspOptionSet& set) {
       // A later --fw3 fills in the path of the entry made by --bank3 and keeps its start bank 7
       // and index 3.
       EXPECT_EQ(FirmwarePath(set, 3), L"c.bin");
       EXPECT_EQ(set.firmwareMap.at(3).startBank, 7);
       EXPECT_EQ(set.firmwareMap.at(3).firmwareIndex, 3);
     }},
    {"FwThenSearch", {"a.bin"}, {"--erase", "--fw", "a.bin", "--searchfw", "auto"}, 0, "", "",
     nullptr},
    {"SearchThenFw", {"a.bin"}, {"--erase", "--searchfw", "auto", "--fw", "a.bin"}, 0, "", "",
     nullptr},
    {"SearchAuto", {"only.bin"}, {"--isp", "--searchfw", "auto"}, 1, "", "",
     [](const IspOptionSet& set) {
       // With exactly one .bin file in the module directory, auto search takes it as firmware 0
       // and fills one bank-table entry. The SearchAutoTwo row shows that "b.BIN" also counts as a
       // .bin file.
       EXPECT_EQ(FirmwarePath(set, 0), L"only.bin");
       EXPECT_EQ(set.param.searchFwUsed, 1);
       EXPECT_EQ(set.param.bankTable.count, 1);
     }},
    {"SearchAutoNone", {}, {"--isp", "--searchfw", "auto"}, 0, "cann't find bin file!\n", "",
     nullptr},
    {"SearchAutoTwo", {"a.bin", "b.BIN"}, {"--isp", "--searchfw", "auto"}, 0,
     "find more than one bin file!\n", "", nullptr},
    {"SearchBadMode", {"a.bin"}, {"--isp", "--searchfw", "Auto"}, 0,
     "auto search fw parameter illegal!\n", "", nullptr},
    {"UpdateTimeOneNumber", {}, {"--erase", "--udsettime", "5"}, 0,
     "Parameter illegal! --udtime 5 \n", "", nullptr},
    {"UpdateTimeThreeNumbers", {}, {"--erase", "--udsettime", "1.2.3"}, 0,
     "Parameter illegal! --udtime 1.2.3 \n", "", nullptr},
    {"UpdateTimeByteRange", {}, {"--erase", "--udsettime", "1.256"}, 0,
     "Parameter illegal! --udtime 1.256 \n", "", nullptr},
    {"UpdateTime", {}, {"--erase", "--udsettime", "..3..0x14"}, 1, "", "",
     [](const IspOptionSet& set) {
       // In "..3..0x14" the empty parts are skipped and two numbers remain. The rows above refuse
       // one number, three numbers, and a part above 255.
       EXPECT_EQ(set.param.updateTime[0], 3);
       EXPECT_EQ(set.param.updateTime[1], 0x14);
     }},
    {"NonOptionWords", {}, {"word", "--erase", "two"}, 1,
     "non-option ARGV-elements: word two \n", "", nullptr},
    {"UnknownOptionGoesOn", {}, {"--nosuch", "--erase"}, 1,
     std::string("illegal option ' \0 '!\n", 22), "Flashwright: unrecognized command '--nosuch'\n",
     nullptr},
    {"FlagWithArgument", {}, {"--erase=1"}, 0,
     std::string("illegal option ' \x04 '!\nAction type undefined or illegal!\n"),
     "Flashwright: option '--erase' doesn't allow an argument\n", nullptr},
    {"License", {}, {"--license", "--isp", "--erase", "--bank", "999"}, 1,
     "\n\x1b[34;47mThe ISP plug-in and its programming protocol are the chip vendor's "
     "proprietary work.\x1b[0m\n"
     "\x1b[34;47mThey are licensed for programming the vendor's scalers in licensed products "
     "only.\x1b[0m\n"
     "\x1b[34;47mCopying, reverse engineering or redistributing them is not permitted."
     "\x1b[0m\n\n",
     "",
     [](const IspOptionSet& set) {
       // --license prints the notice and returns 1 without recording anything after it: actionCode
       // stays 0, and bank 999 is neither stored nor reported.
       EXPECT_EQ(set.param.actionCode, 0);
       EXPECT_EQ(set.param.startBank[0], 0);
     }},
    {"UserDefinedModeBeforeAction", {}, {"--userdefined", "3", "--erase"}, 1, "", "",
     [](const IspOptionSet& set) {
       // --userdefined given before the action still sets versionLocation 8 along with mode 3.
       EXPECT_EQ(set.param.versionLocation, 8);
       EXPECT_EQ(set.param.userDefinedVersionMode, 3);
     }},
    {"MergeWriteAfterAction", {}, {"--mergefwinfo", "--write", "1.0x20"}, 1, "", "",
     [](const IspOptionSet& set) {
       // --write after --mergefwinfo keeps its two bytes, 1 and 0x20.
       EXPECT_EQ(set.param.mergeWrite, 1);
       EXPECT_EQ(set.param.mergeWriteCount, 2);
       EXPECT_EQ(set.param.mergeWriteData[0], 1);
       EXPECT_EQ(set.param.mergeWriteData[1], 0x20);
     }},
    {"MergeWriteBeforeActionNotKept", {}, {"--write", "1.2", "--mergefwinfo"}, 1, "", "",
     [](const IspOptionSet& set) {
       // --write before --mergefwinfo leaves mergeWrite set, but its bytes are dropped, so the
       // count is 0.
       EXPECT_EQ(set.param.mergeWrite, 1);
       EXPECT_EQ(set.param.mergeWriteCount, 0);
     }},
    {"MergeReadAndWrite", {}, {"--mergefwinfo", "--read", "--write", "1"}, 1, "", "",
     [](const IspOptionSet& set) { EXPECT_EQ(set.param.mergeWrite, 0); }},
    {"BootferryLine", {"my fw.bin"},
     {"--ispuser", "--fw", "my fw.bin", "--bank", "0", "--flagaddr", "0x1FF8FE", "--flagdata",
      "1,2"},
     1, "", "",
     [](const IspOptionSet& set) {
       // --ispuser is action 5. "1,2" gives two flag values, and a firmware name with a space
       // works.
       EXPECT_EQ(set.param.actionCode, 5);
       EXPECT_EQ(set.param.userFlagCount, 2);
       EXPECT_EQ(set.param.userFlagAddress, 0x1FF8FE);
       EXPECT_EQ(set.param.bankTable.count, 1);
     }},
};

// Each test is named after its row's name field, so those names must be unique and valid test-name
// identifiers.
INSTANTIATE_TEST_SUITE_P(Table, ParseOptionsTest, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every keyword option: each keyword gives its value; anything else prints its message.
struct KeywordCase {
  // The option name without its leading "--".
  const char* option;
  std::vector<std::pair<std::string, int>> keywords;
  // The exact whole output for a refused keyword. Some messages end in a newline and some do not.
  std::string badMessage;
  std::function<int(const IspParamBlock&)> field;
  // Any other value falls back to --erase. The extfwtype row uses 28, which runs --ispextflash
  // with --fw a.bin instead.
  int action;  // 0: --erase
};

TEST(ParseOptionsKeywords, EveryKeywordAndItsError) {
  const KeywordCase cases[] = {
      {"edpmode", {{"isp", 1}, {"readver", 2}}, "wrong edp isp mode!",
       [](const IspParamBlock& p) { return p.edpMode; }, 0},
      {"infotype",
       {{"kqscaler", 1}, {"kqfwname", 2}, {"kqmodelname", 3}, {"kqhwcid", 4}, {"torivahwid", 5}},
       "wrong user defined info type!", [](const IspParamBlock& p) { return p.infoType; }, 0},
      {"mergefwgen", {{"gen1", 1}, {"gen2", 2}}, "wrong merge info generation!",
       [](const IspParamBlock& p) { return p.mergeFwGen; }, 0},
      {"mergeinfotype", {{"kqfriends", 1}}, "wrong user defined merge info type!",
       [](const IspParamBlock& p) { return p.mergeInfoType; }, 0},
      {"sendextracmd", {{"before", 1}, {"after", 2}, {"both", 3}},
       "wrong send extra command mode!", [](const IspParamBlock& p) { return p.sendExtraCmd; }, 0},
      {"fwdatamode", {{"standard", 0}, {"kqswsign", 1}}, "fw data mode invalid!\n",
       [](const IspParamBlock& p) { return p.fwDataMode; }, 0},
      {"sendudimode", {{"plnbg", 1}}, "wrong fw update fw mode!",
       [](const IspParamBlock& p) { return p.sendUdiMode; }, 0},
      {"udmode",
       {{"plnbgupdatenow", 0}, {"plnbgsettime", 1}, {"plnbgpowersaving", 2}, {"plnbgnocable", 3}},
       "wrong user defined mode!", [](const IspParamBlock& p) { return p.udMode; }, 0},
      {"udevent", {{"reset", 0}, {"ispnext", 1}}, "invalid user defined event\n",
       [](const IspParamBlock& p) { return p.udEvent; }, 0},
      {"extfwtype",
       {{"monitor", 0}, {"usbhub", 1}, {"pd", 2}, {"usbhubpd", 3}, {"pdusbhub", 4}},
       "invalid extend flash fw type\n", [](const IspParamBlock& p) { return p.extFwType; }, 28},
  };
  // One runner and one a.bin serve every run, and each Run is checked on its own.
  OptionStageRunner runner;
  runner.MakeFile("a.bin", 1);
  for (const auto& c : cases) {
    const std::vector<std::string> action =
        c.action == 28 ? std::vector<std::string>{"--ispextflash", "--fw", "a.bin"}
                       : std::vector<std::string>{"--erase"};
    for (const auto& [keyword, value] : c.keywords) {
      auto args = action;
      args.insert(args.end(), {std::string("--") + c.option, keyword});
      EXPECT_EQ(runner.Run(args), 1) << c.option << " " << keyword;
      EXPECT_EQ(runner.Out(), "") << c.option << " " << keyword;
      EXPECT_EQ(c.field(runner.Set().param), value) << c.option << " " << keyword;
    }
    // Keywords are matched whole and case-sensitively.
    for (const std::string& bad : {c.keywords.front().first + "x", std::string("X"), std::string()}) {
      auto args = action;
      args.insert(args.end(), {std::string("--") + c.option, bad});
      EXPECT_EQ(runner.Run(args), 0) << c.option << " " << bad;
      EXPECT_EQ(runner.Out(), c.badMessage) << c.option << " " << bad;
    }
  }
}

// With no keyword options, mergeFwGen is 2. udMode is 4 and extFwType is 5, both outside the
// values their keywords set. factory is 1.
TEST(ParseOptionsKeywords, DefaultsWithoutKeywordOptions) {
  OptionStageRunner runner;
  ASSERT_EQ(runner.Run({"--erase"}), 1);
  const IspParamBlock& p = runner.Set().param;
  EXPECT_EQ(p.mergeFwGen, 2);
  EXPECT_EQ(p.udMode, 4);
  EXPECT_EQ(p.extFwType, 5);
  EXPECT_EQ(p.factory, 1);
}

}  // namespace
