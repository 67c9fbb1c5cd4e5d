#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "CapturedConsole.h"
#include "EngineFolder.h"
#include "burnplug/CallLog.h"
#include "flashwright/EngineCodes.h"
#include "flashwright/IspParamBlock.h"
#include "flashwright/RunIsp.h"
#include "flashwright/SignRequestBlock.h"
#include "testsupport/TempDir.h"

namespace {

using flashwright::IspParamBlock;
using flashwright::SignRequestBlock;
using simstandin::LoggedCall;
using Names = std::vector<std::string>;

// Runs RunIsp in this process against the stand-ins of the build folder, with their logs
// and scripts in a private folder.
class RunIspTest : public ::testing::Test {
 protected:
  RunIspTest() : mBlock(std::make_unique<IspParamBlock>()), mSign(std::make_unique<SignRequestBlock>()) {
    ::setenv("ORBIS_BURNPLUG_LOG", mTemp.File("burnplug.log").c_str(), 1);
    ::setenv("ORBIS_BURNPLUG_SCRIPT", mTemp.File("burnplug.script").c_str(), 1);
    ::setenv("ORBIS_SEALCHECK_LOG", mTemp.File("sealcheck.log").c_str(), 1);
    ::setenv("ORBIS_SEALCHECK_SCRIPT", mTemp.File("sealcheck.script").c_str(), 1);
    mSetup.moduleDir = BuildBinDir() + "/";
    mSetup.console = mCaptured.Console();
    // Zeroing leaves every path empty and every mode 0 unless a test fills them.
    std::memset(mSign.get(), 0, sizeof(*mSign));
    mBlock->factory = 1;  // as validation leaves it without --factory
    // The plug-in answers programming from its script; the chip is reached in FirmwareWriteTest.
    Script("burnplug.script", "IspFlash=0\n");
  }
  // Unsetting keeps later tests in the same process from using the variables of this test's folder
  // after it is gone.
  ~RunIspTest() override {
    for (const char* name : {"ORBIS_BURNPLUG_LOG", "ORBIS_BURNPLUG_SCRIPT", "ORBIS_SEALCHECK_LOG",
                             "ORBIS_SEALCHECK_SCRIPT"}) {
      ::unsetenv(name);
    }
  }

  // Device 0 unless a test passes another. The unload check runs after every run, including runs
  // that fail.
  int Run(int deviceId = 0) {
    const int result = flashwright::RunIsp(mSetup, mBlock.get(), mSign.get(), deviceId);
    ExpectPlugInGone();
    return result;
  }

  // The plug-in is unloaded at the end of every run that loaded it, whichever step ended
  // the run: the library is no longer mapped, and its unload was the last thing it logged.
  void ExpectPlugInGone() {
    const std::string path = mSetup.moduleDir + mSetup.plugInName;
    // RTLD_NOLOAD gives a handle only if the library is already mapped, so nullptr means it was
    // unloaded. A handle it does return adds a reference, which dlclose gives back.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(handle, nullptr) << path << " still loaded";
    if (handle != nullptr) ::dlclose(handle);
    const auto calls = PlugInCalls();
    // An empty log means the plug-in was never loaded, as with a bad path, so there is no last
    // call to check.
    if (!calls.empty()) {
      EXPECT_EQ(calls.back().name, "Unloaded");
    }
  }

  // Reads the whole log, so it includes the calls of earlier runs in the same test.
  std::vector<LoggedCall> PlugInCalls() const {
    return simstandin::CallLog::Read(mTemp.File("burnplug.log"));
  }
  Names PlugInNames() const {
    Names names;
    for (const auto& call : PlugInCalls()) names.push_back(call.name);
    return names;
  }
  std::vector<LoggedCall> SignCalls() const {
    return simstandin::CallLog::Read(mTemp.File("sealcheck.log"));
  }
  void Script(const std::string& kName, const std::string& kText) { mTemp.Write(kName, kText); }

  // Reads a logged data block back as a parameter block. If the size does not match, the
  // expectation fails and the block is returned without being copied into.
  static IspParamBlock AsBlock(const std::vector<uint8_t>& kBytes) {
    IspParamBlock block;
    EXPECT_EQ(kBytes.size(), sizeof(block));
    if (kBytes.size() == sizeof(block)) std::memcpy(static_cast<void*>(&block), kBytes.data(), sizeof(block));
    return block;
  }

  testsupport::TempDir mTemp;
  CapturedConsole mCaptured;
  flashwright::RunIspSetup mSetup;
  std::unique_ptr<IspParamBlock> mBlock;
  std::unique_ptr<SignRequestBlock> mSign;
};

// One dispatch row. call is the export the action should reach. An empty call means the run calls
// no action export and returns 0.
struct DispatchCase {
  const char* name;
  int actionCode;
  int mergeWrite;
  const char* call;  // empty: no action export
};

// Test names carry the case; the listing needs no byte dump of it.
void PrintTo(const DispatchCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class DispatchTest : public RunIspTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, CallsTheExportOfTheActionWithTheBlock) {
  const auto& c = GetParam();
  mBlock->actionCode = c.actionCode;
  mBlock->mergeWrite = c.mergeWrite;
  mBlock->bankEraseIndex = 7;
  mBlock->bankEraseCount = 3;
  mBlock->userFlagAddress = 0x1F000;
  // The action's export answers a code of its own, and the run returns exactly that.
  const int answer = 0x100 + c.actionCode;
  if (*c.call != '\0') {
    Script("burnplug.script", std::string(c.call) + "=" + std::to_string(answer) + "\n");
  }
  EXPECT_EQ(Run(4), *c.call != '\0' ? answer : 0);

  const auto calls = PlugInCalls();
  // Each run calls SetIDev, then SetUIFunction, then the action's export if there is one, and ends
  // with the unload.
  Names expected{"SetIDev", "SetUIFunction"};
  if (*c.call != '\0') expected.push_back(c.call);
  expected.push_back("Unloaded");
  Names names;
  for (const auto& call : calls) names.push_back(call.name);
  ASSERT_EQ(names, expected);
  // SetIDev receives the device id given to Run, here 4.
  EXPECT_EQ(calls[0].Arg("id"), "4");
  if (*c.call == '\0') return;
  const LoggedCall& call = calls[2];
  EXPECT_EQ(call.Arg("device"), "4");
  ASSERT_EQ(call.blocks.count("param"), 1u);
  // The export receives the test's parameter block byte for byte.
  EXPECT_EQ(std::memcmp(call.blocks.at("param").data(), mBlock.get(), sizeof(IspParamBlock)), 0);
  // BankEraseFlash takes its range from bankEraseIndex 7 and bankEraseCount 3.
  if (std::string(c.call) == "BankEraseFlash") {
    EXPECT_EQ(call.Arg("first"), "7");
    EXPECT_EQ(call.Arg("count"), "3");
  }
  if (std::string(c.call) == "GetMergeFwInfo") {
    EXPECT_EQ(call.Arg("kind"), "0");
  }
}

// Action 22 picks its export by mergeWrite: 1 goes to SetMergeFwInfo and 0 to GetMergeFwInfo.
// Several codes share IspFlash. Codes 9 to 14, and 0, reach no export.
const DispatchCase kRows[] = {
    {"Erase", 3, 0, "ChipEraseFlash"},        {"Isp", 4, 0, "IspFlash"},
    {"IspUser", 5, 0, "IspFlash"},            {"IspDiff", 6, 0, "IspFlash"},
    {"IspCopy", 7, 0, "IspFlash"},            {"RecordVer", 8, 0, "RecordFWVersion"},
    {"SrStatus", 9, 0, ""},                   {"FlashType", 10, 0, ""},
    {"ReadSr", 11, 0, ""},                    {"WriteSr", 12, 0, ""},
    {"ReadSafeguard", 13, 0, ""},             {"WriteSafeguard", 14, 0, ""},
    {"ResetMcu", 15, 0, "ResetMCUExport"},    {"DumpFlash", 16, 0, "DumpFlash"},
    {"FactoryIsp", 17, 0, "IspFlash"},        {"GetStatus", 18, 0, "GetFWInfo"},
    {"UserDefinedInfo", 19, 0, "GetUserDefinedInfoFromDDCCI"},
    {"EdpIsp", 20, 0, "IspEeprom"},           {"EnterIspMode", 21, 0, "EnterISPModeExport"},
    {"MergeFwInfoWrite", 22, 1, "SetMergeFwInfo"},
    {"MergeFwInfoRead", 22, 0, "GetMergeFwInfo"},
    {"SendUserDefinedInfo", 23, 0, "SendUserDefinedInfo"},
    {"I2cWrite", 24, 0, "I2CWriteExport"},    {"GetScalerType", 25, 0, "GetScalerType"},
    {"BgUpdateFw", 26, 0, "IspFlash"},        {"FgUpdateFw", 27, 0, "IspFlash"},
    {"IspExtFlash", 28, 0, "IspFlash"},       {"BankErase", 29, 0, "BankEraseFlash"},
    {"LicenseRun", 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, DispatchTest, ::testing::ValuesIn(kRows),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST_F(RunIspTest, ExportResultPassesThrough) {
  mBlock->actionCode = 4;
  Script("burnplug.script", "IspFlash=0x1234\n");
  EXPECT_EQ(Run(), 0x1234);
}

TEST_F(RunIspTest, BindingFailures) {
  mBlock->actionCode = 18;
  // A path that cannot be loaded fails the binding before anything is logged.
  mSetup.plugInName = "NoSuchFolder/libBurnplug.so";
  EXPECT_EQ(Run(), flashwright::kResultPlugInNotBound);
  EXPECT_TRUE(PlugInCalls().empty());

  // A required export missing: nothing of the plug-in is called.
  mSetup.plugInName = "StandInVariants/libBurnplugNoDumpFlash.so";
  // A variant without DumpFlash is loaded and unloaded with no call, so the required exports are
  // checked at binding.
  EXPECT_EQ(Run(), flashwright::kResultPlugInNotBound);
  EXPECT_EQ(PlugInNames(), Names{"Unloaded"});

  // An optional export missing shows only when its action runs.
  mSetup.plugInName = "StandInVariants/libBurnplugNoBankErase.so";
  // Without BankEraseFlash, action 18 still runs. Action 29 fails only after SetIDev and
  // SetUIFunction. The expected list covers all three runs of this test.
  EXPECT_EQ(Run(), 0);
  mBlock->actionCode = 29;
  EXPECT_EQ(Run(), flashwright::kResultOptionalExportMissing);
  EXPECT_EQ(PlugInNames(), (Names{"Unloaded", "SetIDev", "SetUIFunction", "GetFWInfo", "Unloaded",
                                  "SetIDev", "SetUIFunction", "Unloaded"}));
}

TEST_F(RunIspTest, UserInterfaceValuesReachThePlugIn) {
  mBlock->actionCode = 9;
  // A 64-bit value reaches the plug-in whole and is logged in lowercase hex.
  mSetup.uiArg1 = static_cast<intptr_t>(0x7F0012345678);
  mSetup.uiArg2 = 0x55;
  mSetup.reacquire = [] { return 1; };
  EXPECT_EQ(Run(), 0);
  const auto calls = PlugInCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[1].Arg("uiArg1"), "0x7f0012345678");
  EXPECT_EQ(calls[1].Arg("uiArg2"), "0x55");
  // Only a non-null reacquire pointer is checked, since its address cannot be predicted.
  EXPECT_NE(calls[1].Arg("reacquire"), "0x0");
}

// Reacquire is a plain function with no captures, so its call count and answer are kept in globals
// that each test resets.
int gReacquireCalls = 0;
int gReacquireAnswer = 0;
int Reacquire() {
  ++gReacquireCalls;
  return gReacquireAnswer;
}

// The re-acquire step runs after the signature check; the USB2-hub communication id only.
TEST_F(RunIspTest, ReacquireFollowsTheDevice) {
  mBlock->actionCode = 4;
  mBlock->signType = 1;
  mBlock->commId = 6;
  mSetup.reacquire = Reacquire;
  gReacquireCalls = 0;

  // An answer of 0 fails the run after SetIDev and SetUIFunction, and IspFlash is never called.
  gReacquireAnswer = 0;
  EXPECT_EQ(Run(5), flashwright::kResultReacquireFailed);
  EXPECT_EQ(gReacquireCalls, 1);
  EXPECT_EQ(PlugInNames(), (Names{"SetIDev", "SetUIFunction", "Unloaded"}));

  // A non-zero answer becomes the new device id. The second run logs SetIDev, SetUIFunction,
  // SetIDev with 9, IspFlash on device 9, and Unloaded, at indices 3 to 7.
  gReacquireAnswer = 9;
  EXPECT_EQ(Run(5), 0);
  const auto calls = PlugInCalls();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[5].name, "SetIDev");
  EXPECT_EQ(calls[5].Arg("id"), "9");
  EXPECT_EQ(calls[6].name, "IspFlash");
  EXPECT_EQ(calls[6].Arg("device"), "9");

  gReacquireCalls = 0;
  // Device 0, and commId 20 on device 5, both skip the re-acquire.
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(gReacquireCalls, 0);
  mBlock->commId = 20;
  EXPECT_EQ(Run(5), 0);
  EXPECT_EQ(gReacquireCalls, 0);
}

// With swMode 4 and sign action 2, the key is read from the device before the signature check.
// GetKeyFromFlash gets a copy of the block with an empty bank table, while IspFlash gets the real
// table of 1.
TEST_F(RunIspTest, ModeFourReadsTheKeyFromTheDeviceFirst) {
  mBlock->actionCode = 4;
  mBlock->signType = 1;
  mBlock->bankTable.count = 1;
  mSign->swMode = 4;
  mSign->action = 2;
  Script("burnplug.script", "keyByte=0x5A\nIspFlash=0\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(mCaptured.Out(), "Get Key From Flash ...\n");
  const auto calls = PlugInCalls();
  ASSERT_EQ(PlugInNames(), (Names{"SetIDev", "SetUIFunction", "GetKeyFromFlash", "IspFlash", "Unloaded"}));
  EXPECT_EQ(AsBlock(calls[2].blocks.at("param")).bankTable.count, 0);
  EXPECT_EQ(AsBlock(calls[3].blocks.at("param")).bankTable.count, 1);
  const auto signCalls = SignCalls();
  ASSERT_EQ(signCalls.size(), 1u);
  EXPECT_EQ(signCalls[0].name, "VerifySignatureExport");
  // The scripted keyByte fills all 1220 bytes of the key that is handed to VerifySignatureExport.
  EXPECT_EQ(signCalls[0].blocks.at("key"), std::vector<uint8_t>(1220, 0x5A));

  // A non-zero answer from GetKeyFromFlash is returned as is, and the signature is never checked,
  // so the count stays at 1.
  Script("burnplug.script", "GetKeyFromFlash=7\n");
  EXPECT_EQ(Run(), 7);
  EXPECT_EQ(SignCalls().size(), 1u);
}

TEST_F(RunIspTest, SignatureCheckBeforeProgramming) {
  mBlock->actionCode = 4;
  mBlock->signType = 1;
  mSign->action = 2;
  mSign->swMode = 3;
  std::strcpy(mSign->firmwareFile, "/fw/a.bin");
  EXPECT_EQ(Run(), 0);
  auto signCalls = SignCalls();
  ASSERT_EQ(signCalls.size(), 1u);
  // Without mode 4 no key is passed, and the sign block arrives byte for byte.
  EXPECT_EQ(signCalls[0].Arg("key"), "no");
  EXPECT_EQ(std::memcmp(signCalls[0].blocks.at("sign").data(), mSign.get(), sizeof(SignRequestBlock)), 0);

  // A verify answer of 0 counts as failure. Four names from the first run plus three from this one
  // make 7.
  Script("sealcheck.script", "VerifySignatureExport=0\n");
  EXPECT_EQ(Run(), flashwright::kResultVerifyFailed);
  EXPECT_EQ(PlugInNames().back(), "Unloaded");
  EXPECT_EQ(PlugInNames().size(), 7u);  // no IspFlash after the failed check

  // Factory 2 checks nothing, whatever the signature type.
  mBlock->factory = 2;
  EXPECT_EQ(Run(), 0);
  // The count stays at 2, so the factory 2 run added no check.
  EXPECT_EQ(SignCalls().size(), 2u);
}

TEST_F(RunIspTest, SignatureActionsGoToTheSignLibraryAlone) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
  // Actions 1 and 2 go only to the signature library. Action 1 calls VerifySignatureExport and
  // action 2 calls SignFwExport, and the plug-in log stays empty.
  mBlock->actionCode = 1;
  EXPECT_EQ(Run(), 0);
  mBlock->actionCode = 2;
  EXPECT_EQ(Run(), 0);
  // An answer of 0 from either export fails the run with its own code.
  Script("sealcheck.script", "SignFwExport=0\nVerifySignatureExport=0\n");
  EXPECT_EQ(Run(), flashwright::kResultSignFailed);
  mBlock->actionCode = 1;
  EXPECT_EQ(Run(), flashwright::kResultVerifyFailed);
  EXPECT_TRUE(PlugInCalls().empty());
  const auto calls = SignCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].name, "VerifySignatureExport");
  EXPECT_EQ(calls[1].name, "SignFwExport");
  // Loaded by absolute path; the working directory is never moved.
  for (const auto& call : calls) EXPECT_EQ(call.Arg("cwd"), cwd);
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof(after)), nullptr);
  EXPECT_STREQ(after, cwd);

  // A library without the sign export, or one that cannot be found, gives
  // kResultSignLibraryMissing. So does a programming run that needs a check. The count stays at 4,
  // so none of these reached an export.
  mSetup.signLibraryName = "StandInVariants/libSealcheckNoSign.so";
  EXPECT_EQ(Run(), flashwright::kResultSignLibraryMissing);
  mSetup.signLibraryName = "libNoSuchSealcheck.so";
  EXPECT_EQ(Run(), flashwright::kResultSignLibraryMissing);
  mBlock->actionCode = 4;
  mBlock->signType = 1;
  EXPECT_EQ(Run(), flashwright::kResultSignLibraryMissing);
  EXPECT_EQ(SignCalls().size(), 4u);
}

TEST_F(RunIspTest, BootPassWritesTheBootFirmwareFirst) {
  // The 70000-byte boot file sits in a folder whose name has a space in it.
  const std::string boot = mTemp.Write("boot dir/boot.bin", std::string(70000, 'b'));
  mBlock->actionCode = 4;
  mBlock->newBoot = 1;
  mBlock->factory = 2;
  mBlock->bankTable.count = 1;
  mBlock->bankTable.bank[0] = 9;
  std::strcpy(mBlock->bootPath, boot.c_str());
  EXPECT_EQ(Run(), 0);
  const auto calls = PlugInCalls();
  ASSERT_EQ(PlugInNames(), (Names{"SetIDev", "SetUIFunction", "IspFlash", "IspFlash", "Unloaded"}));
  // The boot pass flashes a copy of the block with newBoot cleared and an empty bootPath. Its bank
  // table is rebuilt from the boot file: two banks, 0 and 1, with entry 1 at offsetInFile 1.
  const IspParamBlock first = AsBlock(calls[2].blocks.at("param"));
  EXPECT_EQ(first.actionCode, 4);
  EXPECT_EQ(first.newBoot, 0);
  EXPECT_EQ(first.bankTable.count, 2);
  EXPECT_EQ(first.bankTable.bank[0], 0);
  EXPECT_EQ(first.bankTable.bank[1], 1);
  EXPECT_EQ(first.bankTable.entry[1].offsetInFile, 1);
  EXPECT_EQ(first.bootPath[0], '\0');
  // The second IspFlash gets the test's own bank table: one bank, 9.
  const IspParamBlock second = AsBlock(calls[3].blocks.at("param"));
  EXPECT_EQ(second.bankTable.count, 1);
  EXPECT_EQ(second.bankTable.bank[0], 9);
}

// A boot firmware that cannot be mapped ends the run; an empty bank table is never flashed.
TEST_F(RunIspTest, BootPassWithoutItsFirmwareFails) {
  mBlock->actionCode = 4;
  mBlock->newBoot = 1;
  mBlock->factory = 2;
  std::strcpy(mBlock->bootPath, mTemp.File("missing.bin").c_str());
  // Both the missing file and the empty file stop the run after SetIDev and SetUIFunction, with no
  // IspFlash.
  EXPECT_EQ(Run(), flashwright::kResultBootBankTable);
  mTemp.Write("empty.bin", "");
  std::strcpy(mBlock->bootPath, mTemp.File("empty.bin").c_str());
  EXPECT_EQ(Run(), flashwright::kResultBootBankTable);
  EXPECT_EQ(PlugInNames(), (Names{"SetIDev", "SetUIFunction", "Unloaded", "SetIDev", "SetUIFunction",
                                  "Unloaded"}));

  Script("burnplug.script", "IspFlash=0x77\n");
  mTemp.Write("boot.bin", "x");
  std::strcpy(mBlock->bootPath, mTemp.File("boot.bin").c_str());
  // A non-zero answer from the boot pass's IspFlash is returned, and the run stops there.
  EXPECT_EQ(Run(), 0x77);
  EXPECT_EQ(PlugInNames().size(), 10u);  // the real block is not flashed after a failed boot pass
}

}  // namespace
