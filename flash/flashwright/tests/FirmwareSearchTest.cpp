// Firmware selection: the INI reader, the file listing, the prefix and user-defined
// searches as the option language runs them, and the path helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionStageRunner.h"
#include "flashwright/EnginePaths.h"
#include "flashwright/FirmwareSearch.h"
#include "flashwright/IniReader.h"
#include "testsupport/TempDir.h"
#include "text/TextConvert.h"

using namespace flashwright;

namespace {

// One GetIniString case: the file content, the section and key looked up, and the length and value
// the call must produce.
struct IniCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  int length;
  std::string value;  // starts as "keep"; the default is "dflt"
};

class IniReaderTest : public testing::TestWithParam<IniCase> {};

TEST_P(IniReaderTest, Reads) {
  const IniCase& c = GetParam();
  testsupport::TempDir temp;
  const std::string file = temp.Write("s.ini", c.content);
  std::string value = "keep";
  // value starts as "keep" so three outcomes can be told apart. "keep" means the value was left
  // untouched, "dflt" means the default was copied in, and anything else was read from the file.
  // With size 6, "abcdefgh" comes back as "abcde", length 5.
  EXPECT_EQ(GetIniString(file, c.section, c.key, "dflt", value, 6), c.length);
  EXPECT_EQ(value, c.value);
}

// The rows fix several rules. A blank line or any line that is not key=value ends the search in
// the section and leaves the value alone. A missing key or section yields the default. Section and
// key names match case-sensitively. The first of two keys wins. The value is the text after the
// last '=', trimmed of blanks. An empty value returns 0 with an empty string, which is distinct
// from the default.
const IniCase kIniCases[] = {
    {"BlanksAroundEquals", "[S]\n  k   =  v 1  \n", "S", "k", 3, "v 1"},
    {"ValueAfterLastEquals", "[S]\nk=a=b\n", "S", "k", 1, "b"},
    {"EmptyLineEndsSection", "[S]\n\nk=v\n", "S", "k", 0, "keep"},
    {"OtherLineEndsSection", "[S]\n[T]\nk=v\n", "S", "k", 0, "keep"},
    {"MissingKeyToEnd", "[S]\nj=v\n", "S", "k", 0, "dflt"},
    {"MissingSection", "[s]\nk=v\n", "S", "k", 0, "dflt"},
    {"KeyCaseSensitive", "[S]\nK=v\n", "S", "k", 0, "dflt"},
    {"FirstOfTwo", "[S]\nk=1\nk=2\n", "S", "k", 1, "1"},
    {"LaterSection", "x=1\n[S]\nk=1\n\n[T]\nk=2\n", "T", "k", 1, "2"},
    {"CarriageReturns", "[S]\r\nk=v\r\n", "S", "k", 1, "v"},
    {"IndentedHeader", "  [S]  \nk=v", "S", "k", 1, "v"},
    {"CutToSize", "[S]\nk=abcdefgh\n", "S", "k", 5, "abcde"},
    {"EmptyValue", "[S]\nk=\n", "S", "k", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, IniReaderTest, testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file copies the default and returns 0. GetIniInt accepts a 0x prefix as hex and a
// leading 0 as octal ("010" is 8), and allows blanks and a minus sign. An empty value or missing
// key gives the default 7, while a non-number such as "abc" gives 0.
TEST(IniReader, MissingFileAndIntegers) {
  testsupport::TempDir temp;
  std::string value = "keep";
  EXPECT_EQ(GetIniString(temp.File("none.ini"), "S", "k", "dflt", value, 260), 0);
  EXPECT_EQ(value, "dflt");
  const std::string file =
      temp.Write("i.ini", "[S]\nhex=0x10\noct=010\ndec= 12 \nneg=-3\nempty=\nword=abc\n");
  EXPECT_EQ(GetIniInt(file, "S", "hex", 7), 16);
  EXPECT_EQ(GetIniInt(file, "S", "oct", 7), 8);
  EXPECT_EQ(GetIniInt(file, "S", "dec", 7), 12);
  EXPECT_EQ(GetIniInt(file, "S", "neg", 7), -3);
  EXPECT_EQ(GetIniInt(file, "S", "empty", 7), 7);
  EXPECT_EQ(GetIniInt(file, "S", "word", 7), 0);
  EXPECT_EQ(GetIniInt(file, "S", "none", 7), 7);
}

// Only regular files whose names end in ".bin", in any case, are listed. "d.bin.txt" and the
// directory "folder.bin" are left out. The expected order puts "B.BIN" before "a.bin", as byte
// order does. A missing directory yields an empty list.
TEST(FirmwareSearch, ListFilesMatchesBinRegardlessOfCase) {
  OptionStageRunner runner;
  runner.MakeFile("a.bin", 1);
  runner.MakeFile("B.BIN", 1);
  runner.MakeFile("c.txt", 1);
  runner.MakeFile("d.bin.txt", 1);
  runner.WriteText("folder.bin/x", "");
  EXPECT_EQ(ListFiles(runner.Dir(), ".bin"), (std::vector<std::string>{"B.BIN", "a.bin"}));
  EXPECT_TRUE(ListFiles(runner.Dir() + "missing", ".bin").empty());
}

// One search case. bins become one-byte files, files are text files written under the module
// directory, result is ParseOptions' return value, and out is the captured standard output.
struct SearchCase {
  const char* name;
  std::vector<std::string> bins;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::vector<std::string> args;
  int result;
  std::string out;
  std::string chosen;  // firmware index 0 when the search succeeded
};

class FirmwareSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FirmwareSearchTest, Line) {
  const SearchCase& c = GetParam();
  OptionStageRunner runner;
  for (const auto& bin : c.bins) runner.MakeFile(bin, 1);
  for (const auto& [name, content] : c.files) runner.WriteText(name, content);
  std::vector<std::string> args = c.args;
  for (auto& arg : args) {
    // An argument starting with "DIR/" gets the runner's module directory in place of that prefix:
    // "DIR/out" becomes the temporary path followed by "out". The path is only known at run time.
    if (arg.rfind("DIR/", 0) == 0) arg = runner.Dir() + arg.substr(4);
  }
  EXPECT_EQ(runner.Run(args), c.result);
  EXPECT_EQ(runner.Out(), c.out);
  // Only successful cases check that firmware slot 0 holds the chosen file and that searchFwUsed
  // was set.
  if (!c.chosen.empty()) {
    ASSERT_EQ(runner.Set().firmwareMap.count(0), 1u);
    EXPECT_EQ(platform::WideToUtf8(runner.Set().firmwareMap.at(0).path), c.chosen);
    EXPECT_EQ(runner.Set().param.searchFwUsed, 1);
  }
}

// A prefix setting as read from the default IspSetting.ini in the module directory.
const std::string kPrefixAB = "[ISP_Fw]\nstrFwPrefix = AB\n";

// Prefix search succeeds only with exactly one .bin whose name starts with the prefix,
// case-sensitively, and is longer than it. A --settingfile or --outputdir counts only when it
// comes before --searchfw. A relative output directory resolves from the module directory
// ("sub/../out" is "out"). The user-defined search reads IspUserDefined.txt from the output
// directory. Bad SI or panel record modes print a message and go on, while bad version or find
// modes, or a code that is not a number, fail the search.
const SearchCase kSearchCases[] = {
    {"PrefixTwoMatches", {"AB.bin", "ABC.bin", "X.bin"}, {{"IspSetting.ini", kPrefixAB}},
     {"--isp", "--searchfw", "prefix"}, 0, "find 2 match fw base on prefix AB, fail!\n", ""},
    {"PrefixMustBeShorterThanName", {"AB.bin"}, {{"IspSetting.ini", "[ISP_Fw]\nstrFwPrefix=AB.bin\n"}},
     {"--isp", "--searchfw", "prefix"}, 0, "find 0 match fw base on prefix AB.bin, fail!\n", ""},
    {"PrefixCaseSensitive", {"ab1.bin", "AB2.bin"}, {{"IspSetting.ini", kPrefixAB}},
     {"--isp", "--searchfw", "prefix"}, 1, "", "AB2.bin"},
    {"PrefixFromSettingFileBefore", {"AB1.bin", "CD1.bin"},
     {{"IspSetting.ini", kPrefixAB}, {"other.ini", "[ISP_Fw]\nstrFwPrefix=CD\n"}},
     {"--isp", "--settingfile", "other.ini", "--searchfw", "prefix"}, 1, "", "CD1.bin"},
    {"PrefixSettingFileAfterNotSeen", {"AB1.bin", "CD1.bin"},
     {{"IspSetting.ini", kPrefixAB}, {"other.ini", "[ISP_Fw]\nstrFwPrefix=CD\n"}},
     {"--isp", "--searchfw", "prefix", "--settingfile", "other.ini"}, 1, "", "AB1.bin"},
    {"PrefixNoBin", {}, {{"IspSetting.ini", kPrefixAB}}, {"--isp", "--searchfw", "prefix"}, 0,
     "Cannot find bin in current dir!\n", ""},
    {"PrefixMissing", {"AB1.bin"}, {}, {"--isp", "--searchfw", "prefix"}, 0,
     "Cannot fw prefix setting!\n", ""},
    {"UserDefinedCharacterCodes", {"xABy.bin", "xACy.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nRecordSIMode=1\nSIName=0x41 0x42\n"}},
     {"--isp", "--searchfw", "userdefined"}, 1, "", "xABy.bin"},
    {"UserDefinedMajorVersion", {"fw1.2.bin", "fw1.bin", "fw2.0.bin"},
     {{"IspUserDefined.txt",
       "[UserDefinedInfo]\nRecordVersionMode=1\nVersion=1 2 3\nFindBinUseVerMode=1\n"}},
     {"--isp", "--searchfw", "userdefined"}, 1, "", "fw1.2.bin"},
    {"UserDefinedMajorVersionBlanks", {"fw1.2.bin", "fw1.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nVersion= 1 2 \nFindBinUseVerMode=1\n"}},
     {"--isp", "--searchfw", "userdefined"}, 1, "", "fw1.2.bin"},
    {"UserDefinedWholeVersionWithCapability", {"M_CAP1.2.3.bin", "M_1.2.3.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nVersion=1.2.3\nCapabilityInfo= CAP \n"}},
     {"--isp", "--searchfw", "userdefined"}, 1, "", "M_CAP1.2.3.bin"},
    {"UserDefinedCapabilityIgnored", {"M_CAP1.2.3.bin", "M_1.2.3x.bin"},
     {{"IspUserDefined.txt",
       "[UserDefinedInfo]\nVersion=1.2.3\nCapabilityInfo=CAP\nIgnoreCapabilityInfo=1\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0, "2 bin file find user userdefined info!\n", ""},
    {"UserDefinedFilters", {"S1_M1_P1.bin", "S1_M1_P2.bin", "S1_M2_P1.bin"},
     {{"IspUserDefined.txt",
       "[UserDefinedInfo]\nSIName=S1\nModelName=M1\nPanelName=P2\nIgnoreVersionName=1\n"}},
     {"--isp", "--searchfw", "userdefined"}, 1, "", "S1_M1_P2.bin"},
    {"UserDefinedNoSIName", {"a.bin"}, {{"IspUserDefined.txt", "[UserDefinedInfo]\nSIName=Z\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0,
     "cann't find fw use userdefined SI name info!\n", ""},
    {"UserDefinedNoModel", {"a.bin"}, {{"IspUserDefined.txt", "[UserDefinedInfo]\nModelName=Z\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0,
     "cann't find fw use userdefined model name info!\n", ""},
    {"UserDefinedNoPanel", {"a.bin"}, {{"IspUserDefined.txt", "[UserDefinedInfo]\nPanelName=Z\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0,
     "cann't find fw use userdefined panel name info!\n", ""},
    {"UserDefinedNoVersion", {"a.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nVersion=9\nFindBinUseVerMode=1\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0,
     "cann't find fw use userdefined version name info!\n", ""},
    {"UserDefinedAllIgnored", {"a.bin"},
     {{"IspUserDefined.txt",
       "[UserDefinedInfo]\nIgnoreSIName=1\nIgnoreModelName=1\nIgnorePanelName=1\n"
       "IgnoreVersionName=1\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0, "Ignore setting error!get userdefined info fail!\n",
     ""},
    {"UserDefinedBadSIModeGoesOn", {"a.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nRecordSIMode=5\nRecordPanelMode=3\nSIName=a\n"}},
     {"--isp", "--searchfw", "userdefined"}, 1,
     "Record si mode setting error!Record panel mode setting error!", "a.bin"},
    {"UserDefinedBadVersionMode", {"a.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nRecordVersionMode=3\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0,
     "Record version mode setting error!get userdefined info fail!\n", ""},
    {"UserDefinedBadFindMode", {"a.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nFindBinUseVerMode=2\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0,
     "Find bin version mode setting error!get userdefined info fail!\n", ""},
    {"UserDefinedCodeNotANumber", {"a.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nRecordModelMode=1\nModelName=0x41 q\n"}},
     {"--isp", "--searchfw", "userdefined"}, 0, "get userdefined info fail!\n", ""},
    {"UserDefinedNoFileTwoBins", {"a.bin", "b.bin"}, {}, {"--isp", "--searchfw", "userdefined"}, 0,
     "2 bin file find user userdefined info!\n", ""},
    {"UserDefinedFromOutputDir", {"one.bin", "two.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nSIName=one\n"},
      {"out/IspUserDefined.txt", "[UserDefinedInfo]\nSIName=two\n"}},
     {"--isp", "--outputdir", "DIR/out", "--searchfw", "userdefined"}, 1, "", "two.bin"},
    {"UserDefinedFromRelativeOutputDir", {"one.bin", "two.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nSIName=one\n"},
      {"out/IspUserDefined.txt", "[UserDefinedInfo]\nSIName=two\n"}},
     {"--isp", "--outputdir", "sub/../out", "--searchfw", "userdefined"}, 1, "", "two.bin"},
    {"UserDefinedOutputDirAfterNotSeen", {"one.bin", "two.bin"},
     {{"IspUserDefined.txt", "[UserDefinedInfo]\nSIName=one\n"},
      {"out/IspUserDefined.txt", "[UserDefinedInfo]\nSIName=two\n"}},
     {"--isp", "--searchfw", "userdefined", "--outputdir", "DIR/out/"}, 1, "", "one.bin"},
};

INSTANTIATE_TEST_SUITE_P(Table, FirmwareSearchTest, testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths starting with '/' or with one drive letter and ':' pass through unchanged. Relative ones
// are joined to dir with "." and ".." collapsed, and ".." never climbs above "/": "../../../a.bin"
// from "/opt/orbis/" gives "/a.bin". A trailing '/' is kept, and an empty path gives dir itself.
// "ab:\\x" is not absolute because only a single letter counts.
TEST(EnginePaths, ResolveFromTheModuleDirectory) {
  const std::string dir = "/opt/orbis/";
  EXPECT_EQ(ResolvePath(dir, "a.bin"), "/opt/orbis/a.bin");
  EXPECT_EQ(ResolvePath(dir, "C:\\x\\a.bin"), "C:\\x\\a.bin");
  EXPECT_EQ(ResolvePath(dir, "C://x/a.bin"), "C://x/a.bin");
  EXPECT_EQ(ResolvePath(dir, "/srv/a.bin"), "/srv/a.bin");
  EXPECT_EQ(ResolvePath(dir, "x/../y/./a.bin"), "/opt/orbis/y/a.bin");
  EXPECT_EQ(ResolvePath(dir, "../../../a.bin"), "/a.bin");
  EXPECT_EQ(ResolvePath(dir, "sub/"), "/opt/orbis/sub/");
  EXPECT_EQ(ResolvePath(dir, ""), "/opt/orbis/");
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_TRUE(IsAbsolutePath("d:\\x"));
  EXPECT_FALSE(IsAbsolutePath("ab:\\x"));
  EXPECT_FALSE(IsAbsolutePath("x/y"));
  EXPECT_FALSE(IsAbsolutePath(""));
}

TEST(EnginePaths, DefaultSettingsPathAndModuleDirectory) {
  char16_t field[kPathUnits];
  DefaultSettingsPath("/opt/orbis/", field, kPathUnits);
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf16FromField(field, kPathUnits)),
            "/opt/orbis/IspSetting.ini");
  // 245 + 14 = 259 units fit with the terminator; one more does not.
  const std::string fits = "/" + std::string(243, 'd') + "/";
  DefaultSettingsPath(fits, field, kPathUnits);
  EXPECT_EQ(platform::Utf16FromField(field, kPathUnits).size(), 259u);
  // Here 1 + 244 + 1 + 14 = 260 units leave no room for the terminator, so the field is left
  // empty, its first unit zero.
  DefaultSettingsPath("/" + std::string(244, 'd') + "/", field, kPathUnits);
  EXPECT_EQ(field[0], u'\0');

  // ModuleDirectory names the folder holding the flashwright_core_tests binary, ending with '/'.
  // FileExists is false for that directory itself.
  const std::string module = ModuleDirectory();
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(module.back(), '/');
  EXPECT_TRUE(FileExists(module + "flashwright_core_tests"));
  EXPECT_FALSE(FileExists(module));
}

}  // namespace
