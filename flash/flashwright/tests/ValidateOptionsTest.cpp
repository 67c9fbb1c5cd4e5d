// Option validation: each command line's result, its messages and the block fields it set.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OptionStageRunner.h"
#include "flashwright/SignatureChecker.h"
#include "flashwright/ValueParsers.h"
#include "text/TextConvert.h"

using namespace flashwright;

namespace {

// Records the requests the signature front end was asked about and answers as told.
class FakeChecker : public SignatureChecker {
 public:
  // Logs "request", keeps a copy of the block it was given and returns the preset answer, so a
  // case can see both the route taken and the fields sent.
  bool CheckSignatureRequest(SignRequestBlock& sign) override {
    calls.push_back("request");
    seen = sign;
    return answer;
  }
  // Same as the request check but logs "flash"; the rows show that sign mode 4 is routed here.
  bool CheckSignatureRequestFlash(SignRequestBlock& sign) override {
    calls.push_back("flash");
    seen = sign;
    return answer;
  }
  // Reply both checks return; each row sets it from checkerAnswer before Run.
  bool answer = true;
  std::vector<std::string> calls;
  // Last block either check received; stays zeroed when no check ran.
  SignRequestBlock seen{};
};

// One table row: the argument list, Run's expected return, the exact text printed with "DIR/"
// standing for the runner's directory, and an optional check of the filled option set and the
// checker afterwards. checkerAnswer defaults to true, so only rows that pass false change the
// checker's reply.
struct ValidateCase {
  const char* name;
  std::vector<std::string> args;
  int result;
  std::string out;
  std::function<void(const IspOptionSet&, const FakeChecker&)> check;
  bool checkerAnswer = true;
};

// Reads a fixed UTF-16 field of kPathUnits units and turns it into UTF-8, so path fields can be
// compared with std::string values.
std::string Wide(const char16_t* pField) {
  return platform::Utf16ToUtf8(platform::Utf16FromField(pField, kPathUnits));
}

// 300 characters, longer than the 259 that the boot path rows show still fit, so any path field
// given it is refused.
const std::string kLong(300, 'p');

class ValidateOptionsTest : public testing::TestWithParam<ValidateCase> {};

// Replaces each "DIR/" in the expected output with the runner's directory, slash included. For
// example "File open fail! DIR/none.bin" becomes the directory followed by "none.bin", which is
// why the "sub/../none.bin" row expects the collapsed name.
std::string WithDir(std::string text, const std::string& kDir) {
  for (size_t at = text.find("DIR/"); at != std::string::npos; at = text.find("DIR/", at)) {
    text.replace(at, 4, kDir);
  }
  return text;
}

// Each row gets a fresh runner with a 100-byte a.bin and a 65537-byte two.bin; the latter is one
// byte over a 65536-byte bank, so it spans two banks.
TEST_P(ValidateOptionsTest, Line) {
  const ValidateCase& c = GetParam();
  OptionStageRunner runner;
  runner.MakeFile("a.bin", 100);
  runner.MakeFile("two.bin", 65537);
  FakeChecker checker;
  // Set before Run because validation consults the checker during Run.
  checker.answer = c.checkerAnswer;
  runner.SetSignatureChecker(&checker);
  EXPECT_EQ(runner.Run(c.args), c.result);
  EXPECT_EQ(runner.Out(), WithDir(c.out, runner.Dir()));
  if (c.check) c.check(runner.Set(), checker);
}

using Calls = std::vector<std::string>;

// Run returns 1 on success and 0 on failure. Several failures print nothing (a refused signature
// check, a dump without a length, a malformed write list), so an empty output with result 0 is
// expected. Most messages echo the offending value followed by a space.
const ValidateCase kValidateCases[] = {
    {"NoAction", {"--fw", "a.bin"}, 0, "Action type undefined or illegal!\n", nullptr},
    {"TwoActions", {"--isp", "--erase"}, 0, "Action type undefined or more than one type!\n",
     nullptr},
    {"FactoryIspLikeIsp", {"--factoryisp", "--fw", "two.bin", "--bank", "3"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       const IspParamBlock& p = set.param;
       // Factory ISP has its own action code 17 and factory 1, but otherwise fills banks like
       // --isp.
       EXPECT_EQ(p.actionCode, 17);
       EXPECT_EQ(p.factory, 1);
       EXPECT_EQ(p.versionLocation, 0);
       EXPECT_EQ(p.startBank[0], 3);
       // two.bin at --bank 3 needs banks 3 and 4; the second starts one bank into the file, and
       // its path is resolved against moduleDir.
       ASSERT_EQ(p.bankTable.count, 2);
       EXPECT_EQ(p.bankTable.bank[0], 3);
       EXPECT_EQ(p.bankTable.bank[1], 4);
       EXPECT_EQ(p.bankTable.entry[1].offsetInFile, 1);
       EXPECT_EQ(Wide(p.bankTable.entry[1].path), set.moduleDir + "two.bin");
     }},
    {"SignGoesToTheCheck", {"--sign", "--sw", "--dsmode", "1", "--fw", "a.bin"}, 0, "",
     [](const IspOptionSet& set, const FakeChecker& checker) {
       // With --sign the block goes to the request check, and the false answer makes Run return 0
       // without printing anything.
       EXPECT_EQ(checker.calls, Calls{"request"});
       EXPECT_EQ(checker.seen.action, 1);
       EXPECT_EQ(checker.seen.type, 1);
       EXPECT_EQ(checker.seen.swMode, 1);
       EXPECT_STREQ(checker.seen.firmwareFile, "a.bin");
       // versionLocation comes out 1 for this line even though no version option is given.
       EXPECT_EQ(set.param.versionLocation, 1);
     },
     false},
    {"VerifyHwGoesToTheCheck", {"--verify", "--hw", "--fw", "a.bin", "--dsmode", "2"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker& checker) {
       // --verify reaches the same request check with action 2; the hardware type stores its mode
       // in hwMode and leaves swMode 0.
       EXPECT_EQ(checker.calls, Calls{"request"});
       EXPECT_EQ(checker.seen.action, 2);
       EXPECT_EQ(checker.seen.type, 2);
       EXPECT_EQ(checker.seen.hwMode, 2);
       EXPECT_EQ(set.param.signType, 2);
       EXPECT_EQ(set.param.swMode, 0);
     }},
    {"SwWithoutModeIsModeZero", {"--isp", "--sw", "--fw", "a.bin", "--boot", "boot.bin"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker& checker) {
       // --sw without --dsmode still asks the request check, with mode 0; for --isp the sign block
       // carries action 2, the same as --verify.
       EXPECT_EQ(checker.calls, Calls{"request"});
       EXPECT_EQ(set.param.swMode, 0);
       EXPECT_EQ(set.sign.action, 2);
       // The boot path is stored as given, not resolved against moduleDir.
       EXPECT_STREQ(set.param.bootPath, "boot.bin");
     }},
    {"SwModeFourCheckDoesNotStop", {"--isp", "--sw", "--dsmode", "4", "--fw", "a.bin"}, 1, "",
     [](const IspOptionSet&, const FakeChecker& checker) {
       // Mode 4 goes to the flash check instead, and its false answer does not stop the run,
       // unlike mode 3 in the next row.
       EXPECT_EQ(checker.calls, Calls{"flash"});
     },
     false},
    {"SwCheckFails", {"--isp", "--sw", "--dsmode", "3", "--fw", "a.bin"}, 0, "", nullptr, false},
    {"FactoryTwoSkipsTheCheck", {"--isp", "--sw", "--factory", "--fw", "a.bin"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker& checker) {
       // --factory with --sw sets factory 2 and skips the signature check, so the false answer
       // never matters.
       EXPECT_TRUE(checker.calls.empty());
       EXPECT_EQ(set.param.factory, 2);
     },
     false},
    {"HwProgrammingNoCheck", {"--isp", "--hw", "--fw", "a.bin"}, 1, "",
     [](const IspOptionSet&, const FakeChecker& checker) { EXPECT_TRUE(checker.calls.empty()); }},
    {"SignModeOutOfRange", {"--isp", "--sw", "--dsmode", "5", "--fw", "a.bin"}, 0,
     "Parameter out of range! --dsmode 5 \nDigital signature mode is illegal!\n", nullptr},
    {"SignModeNotANumber", {"--isp", "--sw", "--dsmode", "x", "--fw", "a.bin"}, 0,
     "Parameter illegal! --dsmode x \nDigital signature mode is illegal!\n", nullptr},
    {"TwoSignTypes", {"--isp", "--sw", "--hw", "--fw", "a.bin"}, 0,
     "Digital signature type is undefined or more than one type!\n", nullptr},
    {"SignWithoutFw", {"--isp", "--sw"}, 0, "Program fw path is undefined!\n", nullptr},
    {"HwModeOneWithoutFw", {"--sign", "--hw", "--dsmode", "1"}, 1, "",
     [](const IspOptionSet&, const FakeChecker& checker) {
       // A sign action with --hw and mode 1 needs no --fw, while a program action with --sw fails
       // without one, as the SignWithoutFw row shows.
       EXPECT_EQ(checker.calls, Calls{"request"});
     }},
    {"SignTypeWithNonProgramAction", {"--erase", "--sw", "--fw", "a.bin"}, 0,
     "Digital signature type should not be defined only when program fw!\n", nullptr},
    {"SignFwPathTooLong", {"--isp", "--sw", "--fw", kLong}, 0,
     "Parameter illegal! --fw " + kLong + " \n", nullptr},
    {"SignBootPath259", {"--isp", "--sw", "--fw", "a.bin", "--boot", std::string(259, 'b')}, 1,
     "", [](const IspOptionSet& set, const FakeChecker&) {
       // 259 characters fit the boot path field; the next row's 260 are refused with the raw value
       // echoed.
       EXPECT_EQ(std::string(set.param.bootPath), std::string(259, 'b'));
     }},
    {"SignBootPath260", {"--isp", "--sw", "--fw", "a.bin", "--boot", std::string(260, 'b')}, 0,
     "Parameter illegal! --boot " + std::string(260, 'b') + " \n", nullptr},
    {"MissingFirmware", {"--isp"}, 0, "Program fw bin path should not be empty!\n", nullptr},
    {"FirmwareCannotOpen", {"--ispdiff", "--fw", "sub/../none.bin"}, 0,
     "File open fail! DIR/none.bin\n", nullptr},
    {"BankWithoutFw", {"--isp", "--fw", "a.bin", "--bank1", "5"}, 0, "File open fail! DIR/\n",
     nullptr},
    {"BanksOverlap", {"--isp", "--fw", "two.bin", "--bank", "3", "--fw1", "a.bin", "--bank1", "4"},
     0, "Program fw bank duplicate!\n", nullptr},
    {"TwoFilesMerged", {"--isp", "--fw", "two.bin", "--bank", "5", "--fw2", "a.bin", "--bank2", "1"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // Banks are sorted. fw2's a.bin at bank 1 comes first, then two.bin's banks 5 and 6. Entry
       // 2 is two.bin's second bank, one bank into firmware index 0.
       const IspBankTable& t = set.param.bankTable;
       ASSERT_EQ(t.count, 3);
       EXPECT_EQ(t.bank[0], 1);
       EXPECT_EQ(t.entry[0].firmwareIndex, 2);
       EXPECT_EQ(Wide(t.entry[0].path), set.moduleDir + "a.bin");
       EXPECT_EQ(t.bank[1], 5);
       EXPECT_EQ(t.bank[2], 6);
       EXPECT_EQ(t.entry[2].firmwareIndex, 0);
       EXPECT_EQ(t.entry[2].offsetInFile, 1);
       // Slots past count stay zero.
       EXPECT_EQ(t.bank[3], 0);
     }},
    {"RecordVerWithFwbinBuildsBanks", {"--recordver", "--fwbin"}, 0,
     "Program fw bin path should not be empty!\n", nullptr},
    {"RecordVerWithRegNeedsNoBanks", {"--recordver", "--reg"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // With --reg, --recordver passes without a firmware path and the bank table stays empty;
       // with --fwbin the previous row fails asking for one.
       EXPECT_EQ(set.param.versionLocation, 1);
       EXPECT_EQ(set.param.bankTable.count, 0);
     }},
    {"UserFlag", {"--ispuser", "--fw", "a.bin", "--flagaddr", "0x1FF8FE", "--flagdata", "0x12,,52"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // The empty piece in "0x12,,52" is skipped, so two bytes are stored: hex 0x12 and decimal
       // 52. Every byte after the count stays 0xFF up to kMaxUserFlagBytes.
       const IspParamBlock& p = set.param;
       EXPECT_EQ(p.userFlagAddress, 0x1FF8FE);
       EXPECT_EQ(p.userFlagCount, 2);
       EXPECT_EQ(p.userFlagData[0], 0x12);
       EXPECT_EQ(p.userFlagData[1], 52);
       for (int i = 2; i < kMaxUserFlagBytes; ++i) ASSERT_EQ(p.userFlagData[i], 0xFF) << i;
     }},
    {"UserFlagWithoutAddress", {"--ispuser", "--fw", "a.bin", "--flagdata", "1"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // Without --flagaddr the flag data is ignored rather than refused: count 0 and the buffer
       // still 0xFF.
       EXPECT_EQ(set.param.userFlagCount, 0);
       EXPECT_EQ(set.param.userFlagData[0], 0xFF);
     }},
    {"UserFlagBadByte", {"--ispuser", "--fw", "a.bin", "--flagaddr", "1", "--flagdata", "1,256"},
     0, "Parameter illegal! --flagdata 1,256 \n", nullptr},
    {"UserFlagBadAddress", {"--ispuser", "--fw", "a.bin", "--flagaddr", "z"}, 0,
     "Parameter illegal! --flagaddr z \n", nullptr},
    {"CommZero", {"--erase", "--comm", "0"}, 0, "Parameter out of range! --comm 0\n", nullptr},
    {"CommTwentyFour", {"--erase", "--comm", "24"}, 0, "Parameter out of range! --comm 24\n",
     nullptr},
    {"CommNotANumber", {"--erase", "--comm", "6a"}, 0, "Parameter illegal! --comm 6a \n", nullptr},
    {"CommGiven", {"--erase", "--comm", "23"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) { EXPECT_EQ(set.param.commId, 23); }},
    {"CommAbsent", {"--erase"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // Defaults when nothing is given: comm 0, slave mode -1 with address 0x94, and
       // IspSetting.ini beside the module. A given comm value must lie in 1..23, per the CommZero,
       // CommTwentyFour and CommGiven rows.
       EXPECT_EQ(set.param.commId, 0);
       EXPECT_EQ(set.param.slaveMode, -1);
       EXPECT_EQ(set.param.slaveAddress, 0x94);
       EXPECT_EQ(Wide(set.param.settingsFile), set.moduleDir + "IspSetting.ini");
     }},
    {"SlaveZero", {"--erase", "--slave", "0"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // --slave 0 switches the mode to 1 but keeps the default address.
       EXPECT_EQ(set.param.slaveMode, 1);
       EXPECT_EQ(set.param.slaveAddress, 0x94);
     }},
    {"SlaveAddress", {"--erase", "--slave", "0x6E"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // A nonzero address sets mode 0 and replaces the address; 255 is refused as out of range.
       EXPECT_EQ(set.param.slaveMode, 0);
       EXPECT_EQ(set.param.slaveAddress, 0x6E);
     }},
    {"Slave255", {"--erase", "--slave", "255"}, 0, "Parameter out of range! --slave 255 \n",
     nullptr},
    {"SlaveNotANumber", {"--erase", "--slave", "x"}, 0, "Parameter illegal! --slave x \n", nullptr},
    {"MergeWrite17", {"--mergefwinfo", "--write", "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17"}, 0,
     "Input Flag Length: 0x11 ,Max Flag Count: 0x10"
     "Parameter illegal! --MergeFw --write 1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17 \n",
     nullptr},
    {"MergeWriteBadByte", {"--mergefwinfo", "--write", "1.x"}, 0,
     "Parameter illegal! --MergeFw --write 1.x \n", nullptr},
    {"TwoVersionLocations", {"--erase", "--reg", "--ddcci"}, 0,
     "Get version location type undefined or more than one type!\n", nullptr},
    {"VersionCodes", {"--erase", "--foreground"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) { EXPECT_EQ(set.param.versionLocation, 10); }},
    {"UserDefinedModeRange", {"--erase", "--userdefined", "7"}, 0,
     "Get user defined version mode fail, mode is: 7\nGet version type fail\n", nullptr},
    {"UserDefinedModeText", {"--erase", "--userdefined", "x"}, 0,
     "User defined version mode illegal, mode is: x\nGet version type fail\n", nullptr},
    {"VersionInFlash",
     {"--erase", "--flash", "--veraddr", "0x100", "--totalverlen", "16", "--majorverlen", "8",
      "--subverlen", "8", "--recordvermode", "1"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // --flash sets version location 3 and copies each value. The failing rows below give the
       // rules. Address 0xFFFFF0 with 16 bytes is refused. A total above 256 is refused. Major
       // plus sub may not exceed the total, even when their sum would overflow an int. Major is
       // required, and negative lengths are refused.
       const VersionInFlash& v = set.param.versionInFlash;
       EXPECT_EQ(set.param.versionLocation, 3);
       EXPECT_EQ(v.recordMode, 1);
       EXPECT_EQ(v.address, 0x100);
       EXPECT_EQ(v.totalLength, 16);
       EXPECT_EQ(v.majorLength, 8);
       EXPECT_EQ(v.subLength, 8);
     }},
    {"VersionInFlashDefaultsMode",
     {"--erase", "--flash", "--veraddr", "0", "--totalverlen", "256", "--majorverlen", "1",
      "--recordvermode", "7"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // A record mode of 7 falls back to 2 and an absent sub length is 0; a total of 256 is still
       // accepted.
       EXPECT_EQ(set.param.versionInFlash.recordMode, 2);
       EXPECT_EQ(set.param.versionInFlash.subLength, 0);
     }},
    {"VersionInFlashNothingGiven", {"--erase", "--flash"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // --flash with no values passes unchecked and leaves the total length 0.
       EXPECT_EQ(set.param.versionInFlash.totalLength, 0);
     }},
    {"VersionInFlashPastEnd",
     {"--erase", "--flash", "--veraddr", "0xFFFFF0", "--totalverlen", "16", "--majorverlen", "8"},
     0, "Version location type flash setting is illegal\n", nullptr},
    {"VersionInFlashTooLong",
     {"--erase", "--flash", "--veraddr", "0", "--totalverlen", "257", "--majorverlen", "8"}, 0,
     "Version location type flash setting is illegal\n", nullptr},
    {"VersionInFlashMajorAndSubTooLong",
     {"--erase", "--flash", "--veraddr", "0", "--totalverlen", "8", "--majorverlen", "8",
      "--subverlen", "1"},
     0, "Version location type flash setting is illegal\n", nullptr},
    {"VersionInFlashLengthsOverflowTheirSum",
     {"--erase", "--flash", "--veraddr", "0", "--totalverlen", "16", "--majorverlen", "0x7fffffff",
      "--subverlen", "0x7fffffff"},
     0, "Version location type flash setting is illegal\n", nullptr},
    {"VersionInFlashMissingMajor", {"--erase", "--flash", "--veraddr", "0", "--totalverlen", "8"},
     0, "Version location type flash setting is illegal\n", nullptr},
    {"VersionInFlashNegativeLength",
     {"--erase", "--flash", "--veraddr", "0", "--totalverlen", "-8", "--majorverlen", "-8"}, 0,
     "Version location type flash setting is illegal\n", nullptr},
    {"Dump", {"--dumpflash", "--dumplen", "0x100"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // The dump address defaults to 0 and the name to dumpFile.bin. The later silent failures
       // show that a length is required and must be nonzero.
       EXPECT_EQ(set.param.dumpAddress, 0);
       EXPECT_EQ(set.param.dumpLength, 0x100);
       EXPECT_EQ(Wide(set.param.dumpName), "dumpFile.bin");
     }},
    {"DumpNamed", {"--dumpflash", "--dumpaddr", "16", "--dumplen", "1", "--dumpname", "x.bin"}, 1,
     "", [](const IspOptionSet& set, const FakeChecker&) {
       // A decimal address and a .bin name are kept as given.
       EXPECT_EQ(set.param.dumpAddress, 16);
       EXPECT_EQ(Wide(set.param.dumpName), "x.bin");
     }},
    {"DumpNameNotBin", {"--dumpflash", "--dumplen", "1", "--dumpname", "dump.txt"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // A name not ending in .bin is replaced by the default rather than refused.
       EXPECT_EQ(Wide(set.param.dumpName), "dumpFile.bin");
     }},
    {"DumpNothingGiven", {"--dumpflash"}, 0, "", nullptr},
    {"DumpZeroLength", {"--dumpflash", "--dumpaddr", "1"}, 0, "", nullptr},
    {"I2cWrite", {"--i2cwrite", "--writedata", "0x6E,0x51,3"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // The first two values fill first and second; the rest are data, with length counting only
       // them and unused data staying 0xFF. Fewer than three values fail silently.
       const I2cWriteRequest& w = set.param.i2cWrite;
       EXPECT_EQ(w.first, 0x6E);
       EXPECT_EQ(w.second, 0x51);
       EXPECT_EQ(w.length, 1);
       EXPECT_EQ(w.data[0], 3);
       EXPECT_EQ(w.data[1], 0xFF);
       EXPECT_EQ(set.param.ddcciFlag, 0);
     }},
    {"I2cWriteDdcci", {"--i2cwrite", "--ddccicmd", "--writedata", "0x6E,0x51,0x82,0x01,0x10"}, 1,
     "", [](const IspOptionSet& set, const FakeChecker&) {
       // With --ddccicmd the third value is not stored. 0x82 followed by two bytes is accepted
       // with length 2, while the next row's 0x83 followed by two bytes is refused.
       const I2cWriteRequest& w = set.param.i2cWrite;
       EXPECT_EQ(w.length, 2);
       EXPECT_EQ(w.data[0], 0x01);
       EXPECT_EQ(w.data[1], 0x10);
       EXPECT_EQ(set.param.ddcciFlag, 1);
     }},
    {"I2cWriteDdcciLengthMismatch", {"--i2cwrite", "--ddccicmd", "--writedata", "1,2,0x83,4,5"}, 0,
     "", nullptr},
    {"I2cWriteTooFew", {"--i2cwrite", "--writedata", "1,2"}, 0, "", nullptr},
    {"ExtFlashSize", {"--ispextflash", "--fw", "a.bin", "--extfwtype", "pd",
                      "--firstextflashsize", "0xFFFF"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // Type "pd" gives 2. The size must fit in 16 bits, so 0xFFFF passes, while 0x10000 or -1 is
       // refused instead of truncated.
       EXPECT_EQ(set.param.extFwType, 2);
       EXPECT_EQ(set.param.firstExtFlashSize, 0xFFFF);
     }},
    {"ExtFlashSizeEmptyIsZero", {"--ispextflash", "--fw", "a.bin"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // Without options the type is 5 and the size 0.
       EXPECT_EQ(set.param.extFwType, 5);
       EXPECT_EQ(set.param.firstExtFlashSize, 0);
     }},
    {"ExtFlashSizeNotTruncated", {"--ispextflash", "--fw", "a.bin", "--firstextflashsize", "0x10000"},
     0, "Parameter illegal! --firstextflashsize 0x10000 \n", nullptr},
    {"ExtFlashSizeNegative", {"--ispextflash", "--fw", "a.bin", "--firstextflashsize", "-1"}, 0,
     "Parameter illegal! --firstextflashsize -1 \n", nullptr},
    {"ExtFlashSizeOnlyForItsAction", {"--erase", "--firstextflashsize", "x"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // --erase does not parse --firstextflashsize, so even "x" passes and the field reads 1.
       EXPECT_EQ(set.param.firstExtFlashSize, 1);
     }},
    {"BankErase", {"--bankerase", "--bankeraseindex", "2", "--bankerasecount", "0x10"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // Both values take decimal or hex; a count of 65536 is refused rather than truncated.
       EXPECT_EQ(set.param.bankEraseIndex, 2);
       EXPECT_EQ(set.param.bankEraseCount, 0x10);
     }},
    {"BankEraseIndexBad", {"--bankerase", "--bankeraseindex", "y"}, 0,
     "Parameter illegal! --bankeraseindex y \n", nullptr},
    {"BankEraseCountNotTruncated", {"--bankerase", "--bankerasecount", "65536"}, 0,
     "Parameter illegal! --bankerasecount 65536 \n", nullptr},
    {"Paths",
     {"--erase", "--logpath", "logs/../isp.log", "--outputdir", "out", "--datpath", "/data/d",
      "--settingfile", "/etc/x.ini"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // The log path is resolved against moduleDir with ".." collapsed, while the output and data
       // paths are stored as given; an absolute settings file is kept as is.
       EXPECT_EQ(Wide(set.param.logPath), set.moduleDir + "isp.log");
       EXPECT_EQ(Wide(set.param.outputDir), "out");
       EXPECT_EQ(Wide(set.param.dataPath), "/data/d");
       EXPECT_EQ(Wide(set.param.settingsFile), "/etc/x.ini");
     }},
    {"RelativeSettingsFileResolved", {"--erase", "--settingfile", "s.ini"}, 1, "",
     [](const IspOptionSet& set, const FakeChecker&) {
       // A relative settings file is resolved against moduleDir.
       EXPECT_EQ(Wide(set.param.settingsFile), set.moduleDir + "s.ini");
     }},
    {"LogPathTooLong", {"--erase", "--logpath", "/" + kLong}, 0,
     "Parameter illegal! --logpath /" + kLong + " \n", nullptr},
    {"OutputDirTooLong", {"--erase", "--outputdir", kLong}, 0,
     "Parameter illegal! --outputdir " + kLong + " \n", nullptr},
    {"PlainCopies",
     {"--erase", "--edpmode", "readver", "--newboot", "--ispchannel", "--comparever", "--udevent",
      "ispnext", "--bank9", "9"},
     1, "", [](const IspOptionSet& set, const FakeChecker&) {
       // edpmode "readver" maps to 2, each bare flag stores 1, and --bank9 fills startBank[9] even
       // with no firmware for that slot.
       const IspParamBlock& p = set.param;
       EXPECT_EQ(p.edpMode, 2);
       EXPECT_EQ(p.newBoot, 1);
       EXPECT_EQ(p.ispChannel, 1);
       EXPECT_EQ(p.compareVer, 1);
       EXPECT_EQ(p.udEvent, 1);
       EXPECT_EQ(p.startBank[9], 9);
     }},
};

// Each generated test is named after its row, so names must stay unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ValidateOptionsTest, testing::ValuesIn(kValidateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bank limits on sparse files: 512 banks pass; one more, or a file far beyond, fails
// before any map is built for it.
TEST(ValidateBankLimit, FiveHundredTwelveBanks) {
  // 512 * 65536 bytes fills exactly 512 banks, one byte more needs 513, and 2^40 bytes would need
  // 16777216.
  OptionStageRunner runner;
  runner.MakeFile("full.bin", 512LL * 65536);
  runner.MakeFile("over.bin", 512LL * 65536 + 1);
  runner.MakeFile("one.bin", 1);
  runner.MakeFile("huge.bin", 1LL << 40);

  ASSERT_EQ(runner.Run({"--isp", "--fw", "full.bin"}), 1);
  EXPECT_EQ(runner.Set().param.bankTable.count, 512);
  EXPECT_EQ(runner.Set().param.bankTable.bank[511], 511);
  EXPECT_EQ(runner.Set().param.bankTable.entry[511].offsetInFile, 511);

  EXPECT_EQ(runner.Run({"--isp", "--fw", "over.bin"}), 0);
  EXPECT_EQ(runner.Out(), "Total bank count exceeds 512!\n");

  // The limit is on the total: one bank from one.bin plus 512 from full.bin is 513.
  EXPECT_EQ(runner.Run({"--isp", "--fw", "one.bin", "--fw1", "full.bin", "--bank1", "1"}), 0);
  EXPECT_EQ(runner.Out(), "Total bank count exceeds 512!\n");

  EXPECT_EQ(runner.Run({"--isp", "--fw", "huge.bin"}), 0);
  EXPECT_EQ(runner.Out(), "Total bank count exceeds 512!\n");
  EXPECT_EQ(runner.Set().param.bankTable.count, 0);
}

// More values than the one-byte length can count are refused, never stored as length 0.
TEST(ValidateI2cWrite, LengthByteLimit) {
  // Builds count comma-separated values: "1" followed by 1..count-1 taken mod 256, so every value
  // is a valid byte.
  OptionStageRunner runner;
  auto values = [](int count) {
    std::string text = "1";
    for (int i = 1; i < count; ++i) text += "," + std::to_string(i % 256);
    return text;
  };
  // 257 values are first and second plus 255 data bytes, the most a one-byte length holds.
  ASSERT_EQ(runner.Run({"--i2cwrite", "--writedata", values(257)}), 1);
  EXPECT_EQ(runner.Set().param.i2cWrite.length, 255);
  EXPECT_EQ(runner.Set().param.i2cWrite.data[254], 0);  // the 257th value, 256 % 256
  EXPECT_EQ(runner.Set().param.i2cWrite.reserved, 0);

  EXPECT_EQ(runner.Run({"--i2cwrite", "--writedata", values(258)}), 0);
  // 258 values mean 256 data bytes, which would wrap to 0 in one byte; the refused run leaves
  // length 1, not 0.
  EXPECT_EQ(runner.Set().param.i2cWrite.length, 1);
  EXPECT_EQ(runner.Run({"--i2cwrite", "--writedata", values(259)}), 0);
}

TEST(ValidateUserFlag, CountLimit) {
  // 1221 values exceed the 1220-byte limit. The message prints both counts in hex (0x4c5 and
  // 0x4c4) and runs straight into the illegal-parameter line without a newline.
  OptionStageRunner runner;
  runner.MakeFile("a.bin", 1);
  std::string bytes = "0";
  for (int i = 1; i < 1221; ++i) bytes += ",7";
  EXPECT_EQ(runner.Run({"--ispuser", "--fw", "a.bin", "--flagaddr", "0", "--flagdata", bytes}), 0);
  EXPECT_EQ(runner.Out(), "Input Flag Length: 0x4c5 ,Max Flag Count: 0x4c4Parameter illegal! "
                          "--flagdata " + bytes + " \n");
  // Dropping the last ",7" leaves 1220 values, which pass.
  bytes.resize(bytes.size() - 2);
  EXPECT_EQ(runner.Run({"--ispuser", "--fw", "a.bin", "--flagaddr", "0", "--flagdata", bytes}), 1);
  EXPECT_EQ(runner.Set().param.userFlagCount, 1220);
  EXPECT_EQ(runner.Set().param.userFlagData[1219], 7);
}

TEST(ValueParsers, NumbersAndMasks) {
  struct NumberCase {
    const char* text;
    bool ok;
    int value;
  };
  // ParseNumber accepts empty text as 0, decimal, 0x hex and leading-zero octal, with leading
  // blanks and a sign. Trailing characters, blank-only text or a bare "0x" fail. Out-of-range
  // values clamp to the int limits instead of failing.
  const NumberCase cases[] = {
      {"", true, 0},          {"12", true, 12},          {"0x1F", true, 31},
      {"010", true, 8},       {" -3", true, -3},         {"+7", true, 7},
      {"12 ", false, 0},      {"1a", false, 0},          {"0x", false, 0},
      {" ", false, 0},        {"2147483647", true, 2147483647},
      {"2147483648", true, 2147483647},                  {"4294967296", true, 2147483647},
      {"-2147483649", true, -2147483647 - 1},            {"99999999999999999999999", true, 2147483647},
  };
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(ParseNumber(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
  // SplitText drops empty pieces, so leading, doubled and trailing separators add nothing.
  EXPECT_EQ(SplitText("..a..b.", '.'), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitText("", ',').empty());
  // ActionBitToCode maps a single set bit n to n + 1, as bits 0, 16 and 28 show; bit 29, several
  // bits or zero give 0.
  EXPECT_EQ(ActionBitToCode(0x1), 1);
  EXPECT_EQ(ActionBitToCode(0x10000), 17);
  EXPECT_EQ(ActionBitToCode(0x10000000), 29);
  EXPECT_EQ(ActionBitToCode(0x20000000), 0);
  EXPECT_EQ(ActionBitToCode(0x3), 0);
  EXPECT_EQ(ActionBitToCode(0), 0);
  // SignTypeBitToCode accepts exactly one of the two low bits; both together give 0.
  EXPECT_EQ(SignTypeBitToCode(1), 1);
  EXPECT_EQ(SignTypeBitToCode(2), 2);
  EXPECT_EQ(SignTypeBitToCode(3), 0);
  EXPECT_TRUE(IsSingleBit(0x80000000u));
  EXPECT_FALSE(IsSingleBit(0));
  EXPECT_FALSE(IsSingleBit(6));
}

}  // namespace

namespace {

// A resolved firmware path that does not fit the bank entry's 260 units is refused.
TEST(ValidateBankPaths, ResolvedPathLongerThanItsField) {
  OptionStageRunner runner;
  // Two 120-character directories plus "/f.bin" make 247 characters; the runner's directory pushes
  // the resolved path to at least 260, as asserted.
  const std::string relative = std::string(120, 's') + "/" + std::string(120, 't') + "/f.bin";
  runner.WriteText(relative, "x");
  const std::string resolved = runner.Dir() + relative;
  ASSERT_GE(resolved.size(), 260u);
  EXPECT_EQ(runner.Run({"--isp", "--fw", relative}), 0);
  // The refusal names the first firmware --fw0 and shows the resolved path, not the relative one.
  EXPECT_EQ(runner.Out(), "Parameter illegal! --fw0 " + resolved + " \n");
  EXPECT_EQ(runner.Set().param.bankTable.count, 0);
}

}  // namespace
