/*
 * Runs ParseOptions with a SignRequestChecker attached to the option set. For each row it checks
 * the return value, the printed messages and the fields of the resulting SignRequestBlock. A row's
 * files are in a temporary module directory (a.bin, a.sig and three key files) or in a second
 * folder outside it. Rows refer to these folders through {dir} and {other}, which Expand fills in.
 * Relative names come back joined to the module directory, and absolute ones unchanged. A file
 * that must exist but does not is reported with its full path.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "CapturedConsole.h"
#include "flashwright/IspOptionSet.h"
#include "flashwright/ParseOptions.h"
#include "flashwright/SignRequestChecker.h"
#include "testsupport/TempDir.h"

namespace {

using flashwright::SignRequestBlock;

// Each placeholder is replaced everywhere, {dir} first and then {other}. The search starts again
// from the beginning of the text after each replacement.
std::string Expand(std::string text, const std::string& kDir, const std::string& kOther) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{dir}", kDir},
                                   {"{other}", kOther}}) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

struct SignCase {
  const char* name;
  std::vector<std::string> args;
  int result;
  std::string out;  // {dir} is the module directory, {other} a folder outside it
  // Receives the parsed sign block and the two folders, so expected paths can be built from them.
  std::function<void(const SignRequestBlock&, const std::string& dir, const std::string& other)> check;
};

// Test names carry the case; the listing needs no byte dump of it.
void PrintTo(const SignCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class SignRequestCheckerTest : public ::testing::TestWithParam<SignCase> {
 protected:
  // mTemp and mOther are declared before mDir and mOtherDir, whose initializers read them, so they
  // must stay first. Both folder strings end in "/" so names can be appended to them. Every file
  // holds one byte, enough for the existence checks.
  SignRequestCheckerTest() : mDir(mTemp.Path() + "/"), mOtherDir(mOther.Path() + "/") {
    for (const char* name : {"a.bin", "a.sig", "sk.key", "vk.key", "nvk.key"}) mTemp.Write(name, "x");
    mOther.Write("b.bin", "x");
  }

  testsupport::TempDir mTemp;
  testsupport::TempDir mOther;
  std::string mDir;
  std::string mOtherDir;
};

TEST_P(SignRequestCheckerTest, ChecksTheRequestInPlace) {
  const auto& c = GetParam();
  CapturedConsole captured;
  auto set = flashwright::IspOptionSet::Create(mDir);
  set->console = captured.Console();
  // The checker writes to the same captured console as the option set, so its messages appear in
  // captured.Out().
  flashwright::SignRequestChecker checker(mDir, captured.Console());
  set->signatureChecker = &checker;
  // storage owns the strings that argv points into, so it must not grow once argv is built. The
  // first entry stands for the program name, and argv ends with a null pointer.
  std::vector<std::string> storage{"Flashwright"};
  for (const auto& arg : c.args) storage.push_back(Expand(arg, mDir, mOtherDir));
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  EXPECT_EQ(flashwright::ParseOptions(*set, static_cast<int>(storage.size()), argv.data()), c.result);
  EXPECT_EQ(captured.Out(), Expand(c.out, mDir, mOtherDir));
  if (c.check) c.check(set->sign, mDir, mOtherDir);
}

const SignCase kCases[] = {
    {"PellionCannotSign", {"--sign", "--sw", "--dsmode", "1", "--fw", "a.bin"}, 0,
     "Digital signature: Pellion digital signature can not support sign function!\n", nullptr},
    {"HwCannotVerify", {"--verify", "--hw", "--dsmode", "2", "--fw", "a.bin"}, 0,
     "Digital signature: Hw digital signature can not support verify function!\n", nullptr},
    {"SignDefaultsTheSignatureFile",
     {"--sign", "--sw", "--dsmode", "3", "--fw", "a.bin", "--skfile", "sk.key"}, 1, "",
     [](const SignRequestBlock& s, const std::string& dir, const std::string&) {
       // When sign is given no --signfile, the signature path is the firmware path plus ".sig".
       EXPECT_EQ(s.action, 1);
       EXPECT_EQ(std::string(s.firmwareFile), dir + "a.bin");
       EXPECT_EQ(std::string(s.signatureFile), dir + "a.bin.sig");
       EXPECT_EQ(std::string(s.signKeyFile), dir + "sk.key");
     }},
    {"SignNeedsTheSignKey", {"--sign", "--sw", "--dsmode", "3", "--fw", "a.bin"}, 0,
     "Digital signature: Cvn external sign key file should not be empty!\n", nullptr},
    {"SignKeyMissing", {"--sign", "--sw", "--dsmode", "3", "--fw", "a.bin", "--skfile", "no.key"}, 0,
     "Digital signature: Cvn external sign key file is not exist! {dir}no.key\n", nullptr},
    {"VerifyNeedsTheSignatureFile", {"--verify", "--sw", "--dsmode", "3", "--fw", "a.bin"}, 0,
     "Digital signature: Signature file is missing!\n", nullptr},
    {"VerifySignatureFileMissing",
     {"--verify", "--sw", "--dsmode", "3", "--fw", "a.bin", "--signfile", "no.sig"}, 0,
     "Digital signature: Signature file is not exist! {dir}no.sig\n", nullptr},
    {"VerifyNeedsTheVerifyKey",
     {"--verify", "--sw", "--dsmode", "3", "--fw", "a.bin", "--signfile", "a.sig"}, 0,
     "Digital signature: Cvn external verify key file should not be empty!\n", nullptr},
    {"VerifyModeThree",
     {"--verify", "--sw", "--dsmode", "3", "--fw", "a.bin", "--signfile", "a.sig", "--vkfile",
      "vk.key"},
     1, "",
     [](const SignRequestBlock& s, const std::string& dir, const std::string&) {
       // Verify is action 2, and both of its files resolve in the module directory.
       EXPECT_EQ(s.action, 2);
       EXPECT_EQ(std::string(s.signatureFile), dir + "a.sig");
       EXPECT_EQ(std::string(s.verifyKeyFile), dir + "vk.key");
     }},
    {"FirmwareMissing", {"--sign", "--sw", "--dsmode", "3", "--fw", "no.bin", "--skfile", "sk.key"}, 0,
     "Digital signature: fw file is not exist! {dir}no.bin\n", nullptr},
    {"AbsolutePathStays",
     {"--sign", "--sw", "--dsmode", "3", "--fw", "{other}b.bin", "--skfile", "sk.key"}, 1, "",
     [](const SignRequestBlock& s, const std::string&, const std::string& other) {
       // An absolute firmware path is kept as given, and the default signature goes beside it in
       // the other folder.
       EXPECT_EQ(std::string(s.firmwareFile), other + "b.bin");
       EXPECT_EQ(std::string(s.signatureFile), other + "b.bin.sig");
     }},
    {"PellionVerifyNeedsItsKey",
     {"--verify", "--sw", "--dsmode", "1", "--fw", "a.bin", "--signfile", "a.sig"}, 0,
     "Digital signature: Pellion verify key file should not be empty!\n", nullptr},
    {"PellionVerifyKeyMissing",
     {"--verify", "--sw", "--dsmode", "1", "--fw", "a.bin", "--signfile", "a.sig", "--vkfile", "no.key"},
     0, "Digital signature: Pellion verify key file is not exist! {dir}no.key\n", nullptr},
    {"KeyPairOutOfRange", {"--sign", "--sw", "--dsmode", "2", "--fw", "a.bin", "--keypair", "5"}, 0,
     "Digital signature: Cvn Key Pair out if range! --keypair 5\n", nullptr},
    {"KeyPairNotANumber", {"--sign", "--sw", "--dsmode", "2", "--fw", "a.bin", "--keypair", "x"}, 0,
     "Digital signature: Cvn internal key pair value is illegal! --keypair x \n", nullptr},
    {"KeyPairDefaultsToZero", {"--sign", "--sw", "--dsmode", "2", "--fw", "a.bin"}, 1, "",
     [](const SignRequestBlock& s, const std::string&, const std::string&) {
       // Without --keypair the index is 0. The rows above refuse 5 and a non-number.
       EXPECT_EQ(s.keyPairIndex, 0);
     }},
    {"KeyPairFour", {"--sign", "--sw", "--dsmode", "2", "--fw", "a.bin", "--keypair", "4"}, 1, "",
     [](const SignRequestBlock& s, const std::string&, const std::string&) {
       // 4 is accepted as given.
       EXPECT_EQ(s.keyPairIndex, 4);
     }},
    {"ModeFourNeedsTheNextVerifyKey",
     {"--sign", "--sw", "--dsmode", "4", "--fw", "a.bin", "--skfile", "sk.key"}, 0,
     "Digital signature: Cvn external next verify key file should not be empty!\n", nullptr},
    {"ModeFourSignNeedsTheSignKeyToo",
     {"--sign", "--sw", "--dsmode", "4", "--fw", "a.bin", "--nextvkfile", "nvk.key"}, 0,
     "Digital signature: Cvn external sign key file should not be empty!\n", nullptr},
    {"HwModeOneWithoutFirmwareNeedsNextKey", {"--sign", "--hw", "--dsmode", "1"}, 0,
     "Digital signature: Cvn hw next verify key file should not be empty!\n", nullptr},
    {"HwModeOneWithoutFirmware", {"--sign", "--hw", "--dsmode", "1", "--nextvkfile", "nvk.key"}, 1, "",
     [](const SignRequestBlock& s, const std::string& dir, const std::string&) {
       // Hardware mode 1 signs without firmware, needing only the next verify key.
       EXPECT_EQ(std::string(s.nextVerifyKeyFile), dir + "nvk.key");
     }},
    {"HwSignKeyGivenButMissing",
     {"--sign", "--hw", "--dsmode", "2", "--fw", "a.bin", "--skfile", "no.key", "--nextvkfile",
      "nvk.key"},
     0, "Digital signature: Cvn hw sign key file is not exist! {dir}no.key\n", nullptr},
    // Before a programming action in mode 4 the key comes from the device at run time: the
    // check prints what it finds but does not stop validation.
    {"ModeFourProgrammingResolvesTheFirmware",
     {"--isp", "--sw", "--dsmode", "4", "--fw", "a.bin", "--signfile", "a.sig"}, 1, "",
     [](const SignRequestBlock& s, const std::string& dir, const std::string&) {
       // Programming in mode 4 needs no next verify key, so that path stays empty while the
       // firmware and signature are resolved.
       EXPECT_EQ(std::string(s.firmwareFile), dir + "a.bin");
       EXPECT_EQ(std::string(s.signatureFile), dir + "a.sig");
       EXPECT_EQ(s.nextVerifyKeyFile[0], '\0');
     }},
    {"ModeFourProgrammingCheckDoesNotStop",
     {"--isp", "--sw", "--dsmode", "4", "--fw", "a.bin", "--fw1", "b.bin"}, 0,
     "Digital signature: Signature file is missing!\nFile open fail! {dir}b.bin\n", nullptr},
    {"VerifyWithoutTypeRefused", {"--verify", "--fw", "a.bin", "--signfile", "a.sig"}, 0,
     "Digital signature type is undefined or more than one type!\n", nullptr},
    {"SignWithoutTypeRefused", {"--sign", "--fw", "a.bin"}, 0,
     "Digital signature type is undefined or more than one type!\n", nullptr},
};

// Test names come from the row names.
INSTANTIATE_TEST_SUITE_P(Requests, SignRequestCheckerTest, ::testing::ValuesIn(kCases),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
