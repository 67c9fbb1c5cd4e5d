/*
 * Turns the parsed command line into the option set's parameter and signature request blocks in
 * numbered steps. It returns 1 when the run may go on and 0 at the first failure, after printing
 * its message. Later steps depend on earlier ones: the action code set in step 1 selects the
 * signature, request and field rules that follow. For actions 1 and 2, the signature checker's
 * answer is the final result and the later steps never run.
 */
#include "flashwright/ValidateOptions.h"

#include <cstring>

#include "flashwright/BankMap.h"
#include "flashwright/EnginePaths.h"
#include "flashwright/IspOptionSet.h"
#include "flashwright/ParsedOptions.h"
#include "flashwright/SignatureChecker.h"
#include "flashwright/ValueParsers.h"

namespace flashwright {
namespace {

// A text that does not fit its field with the terminator is refused, never cut.
bool CopyNarrowOption(Console& console, const char* pOption, const std::string& kText,
                      char* pField) {
  // The limit is kSignTextBytes for every field passed here, param.bootPath included.
  if (CopyToNarrowField(kText, pField, kSignTextBytes)) return true;
  console.Print("Parameter illegal! --%s %s \n", pOption, kText.c_str());
  return false;
}

bool CopyWideOption(Console& console, const char* pOption, const std::string& kOptionText,
                    const std::string& kValue, char16_t* pField) {
  // The message shows the option as typed, not the resolved path that did not fit kPathUnits.
  if (CopyToWideField(kValue, pField, kPathUnits)) return true;
  console.Print("Parameter illegal! --%s %s \n", pOption, kOptionText.c_str());
  return false;
}

// A 16-bit field takes 0..65535 only; an empty text is 0.
bool ParseUnsigned16(Console& console, const char* pOption, const std::string& kText,
                     uint16_t& field) {
  int value = 0;
  // For example, 65535 fits, while 65536 or -1 prints the message and leaves the field unchanged.
  if (!ParseNumber(kText, value) || value < 0 || value > 0xFFFF) {
    console.Print("Parameter illegal! --%s %s \n", pOption, kText.c_str());
    return false;
  }
  field = static_cast<uint16_t>(value);
  return true;
}

bool IsSignableAction(int kAction) {
  switch (kAction) {
    // Verify (1), sign (2) and the programming actions 4 to 7 and 17; 26 to 28 also reach IspFlash
    // but take no signature options.
    case 1: case 2: case 4: case 5: case 6: case 7: case 17:
      return true;
    default:
      return false;
  }
}

// Step 4. Returns 1 to go on, 0 to fail, 2 when the signature check decided the result.
int ValidateSignature(IspOptionSet& set, const ParsedOptions& kParsed, int& result) {
  Console& console = set.console;
  IspParamBlock& param = set.param;
  SignRequestBlock& sign = set.sign;
  // With no sign type, verify and sign fail, and everything else runs without a signature and with
  // signType 0.
  if (kParsed.signTypeMask == 0) {
    // Signing or verifying needs a scheme; an empty request is never passed on.
    if (param.actionCode == 1 || param.actionCode == 2) {
      console.Print("Digital signature type is undefined or more than one type!\n");
      return 0;
    }
    param.signType = 0;
    return 1;
  }
  const auto mask = static_cast<uint32_t>(kParsed.signTypeMask);
  if (!IsSingleBit(mask)) {
    console.Print("Digital signature type is undefined or more than one type!\n");
    return 0;
  }
  // The single bit picks type 1 (sw) or 2 (hw), and the mode text lands in that type's mode field.
  const int type = SignTypeBitToCode(mask);
  param.signType = type;
  sign.type = type;
  int32_t& mode = type == 1 ? sign.swMode : sign.hwMode;
  if (!ParseSignMode(console, kParsed.dsModeText, mode)) {
    console.Print("Digital signature mode is illegal!\n");
    return 0;
  }
  // Copied from the request whatever the type.
  param.swMode = sign.swMode;

  // Hw mode 1 is the one case allowed without --fw, matching the checker's exemption for a missing
  // firmware file.
  if (kParsed.fwText.empty() && !(type == 2 && sign.hwMode == 1)) {
    console.Print("Program fw path is undefined!\n");
    return 0;
  }
  // Each text is copied unresolved, and the checker resolves it later; any text that is too long
  // stops here.
  if (!CopyNarrowOption(console, "boot", kParsed.bootText, param.bootPath) ||
      !CopyNarrowOption(console, "fw", kParsed.fwText, sign.firmwareFile) ||
      !CopyNarrowOption(console, "signfile", kParsed.signFileText, sign.signatureFile) ||
      !CopyNarrowOption(console, "keypair", kParsed.keyPairText, sign.keyPairText) ||
      !CopyNarrowOption(console, "vkfile", kParsed.verifyKeyText, sign.verifyKeyFile) ||
      !CopyNarrowOption(console, "skfile", kParsed.signKeyText, sign.signKeyFile) ||
      !CopyNarrowOption(console, "subcert", kParsed.subCertText, sign.subCertFile) ||
      !CopyNarrowOption(console, "nextvkfile", kParsed.nextVerifyKeyText,
                        sign.nextVerifyKeyFile)) {
    return 0;
  }
  // Signature options with any other action are refused.
  if (!IsSignableAction(param.actionCode)) {
    console.Print("Digital signature type should not be defined only when program fw!\n");
    return 0;
  }
  SignatureChecker* checker = set.signatureChecker;
  if (param.actionCode == 2 || param.actionCode == 1) {
    // Parameter action 1 (verify) becomes request action 2, and 2 (sign) becomes 1, following the
    // request block's numbering. The checker's answer becomes ValidateOptions' result, and it is 0
    // when there is no checker.
    sign.action = param.actionCode == 2 ? 1 : 2;
    result = checker != nullptr && checker->CheckSignatureRequest(sign) ? 1 : 0;
    return 2;
  }
  // For signable programming actions only the sw type is checked, always as verify. Factory 2
  // skips the check, and the hw type runs without one.
  if (type == 1) {
    sign.action = 2;
    if (kParsed.factory != 2) {
      if (sign.swMode == 4) {
        // The verify key is read from the device at run time; the outcome does not stop
        // validation.
        if (checker != nullptr) checker->CheckSignatureRequestFlash(sign);
      } else if (checker == nullptr || !checker->CheckSignatureRequest(sign)) {
        return 0;
      }
    }
  }
  return 1;
}

}  // namespace

int ValidateOptions(IspOptionSet& set, const ParsedOptions& kParsed) {
  Console& console = set.console;
  IspParamBlock& param = set.param;

  // 1. Exactly one action.
  const auto actionMask = static_cast<uint32_t>(kParsed.actionMask);
  // Zero bits, several bits and a bit with no action code each get a separate message.
  if (actionMask == 0) {
    console.Print("Action type undefined or illegal!\n");
    return 0;
  }
  if (!IsSingleBit(actionMask)) {
    console.Print("Action type undefined or more than one type!\n");
    return 0;
  }
  param.actionCode = ActionBitToCode(actionMask);
  if (param.actionCode == 0) {
    console.Print("Action type undefined or illegal!\n");
    return 0;
  }

  // 2.
  param.newBoot = kParsed.newBoot;
  // ValidateSignature reads factory from kParsed, so this copy is what the run stage's factory
  // tests see.
  param.factory = kParsed.factory;

  // 3. Merge read/write.
  if (kParsed.mergeMask == 2) {
    param.mergeWrite = 1;
    if (!ParseMergeWriteData(console, kParsed.mergeWriteText, param)) return 0;
  } else if (kParsed.mergeMask == 1 || kParsed.mergeMask == 3) {
    param.mergeWrite = 0;
  }

  // 4. Signature.
  int signatureResult = 0;
  switch (ValidateSignature(set, kParsed, signatureResult)) {
    case 0: return 0;
    // Returns the checker's 1 or 0 directly, skipping banks, paths and every later field.
    case 2: return signatureResult;
    default: break;
  }

  // 5. Version location.
  if (kParsed.versionMask == 0) {
    param.versionLocation = 0;
  } else {
    const auto versionMask = static_cast<uint32_t>(kParsed.versionMask);
    if (!IsSingleBit(versionMask)) {
      console.Print("Get version location type undefined or more than one type!\n");
      return 0;
    }
    if (!VersionBitToCode(console, versionMask, kParsed.userDefinedModeText,
                          param.versionLocation, param.userDefinedVersionMode)) {
      console.Print("Get version type fail\n");
      return 0;
    }
    // Only location 3 (flash) needs the address and length texts.
    if (param.versionLocation == 3 &&
        !ParseVersionInFlash(kParsed.verAddrText, kParsed.totalVerLenText,
                             kParsed.majorVerLenText, kParsed.subVerLenText,
                             kParsed.recordVerModeText, param.versionInFlash)) {
      console.Print("Version location type flash setting is illegal\n");
      return 0;
    }
  }

  // 6, 7.
  if (!ParseCommId(console, kParsed.commText, param.commId)) return 0;
  if (!ParseSlave(console, kParsed.slaveText, param.slaveMode, param.slaveAddress)) return 0;

  // 8, 9. Banks.
  param.searchFwUsed = kParsed.searchFwUsed;
  BankMap banks;
  // kFailed returns without a message here; too many banks and a table that FillBankTable cannot
  // hold share the 512-bank message.
  const BankMapResult built = BuildBankMap(set, banks);
  if (built == BankMapResult::kFailed) return 0;
  if (built == BankMapResult::kTooManyBanks || !param.FillBankTable(banks)) {
    console.Print("Total bank count exceeds 512!\n");
    return 0;
  }

  // 10.
  param.compareVer = kParsed.compareVer;
  param.ispChannel = kParsed.ispChannel;

  // 11. Action-specific requests.
  if (param.actionCode == 5) {
    if (!ParseUserFlag(console, kParsed.flagAddrText, kParsed.flagDataText, param)) return 0;
  } else if (param.actionCode == 16) {
    if (!ParseDumpRequest(kParsed.dumpAddrText, kParsed.dumpLenText, kParsed.dumpNameText,
                          param)) {
      return 0;
    }
  } else if (param.actionCode == 24) {
    if (!ParseI2cWriteRequest(kParsed.writeDataText, kParsed.ddcciCmd, param)) return 0;
  }

  // 12. Paths.
  if (kParsed.settingFileText.empty()) {
    // With no settings option, the default path below the module directory is written instead.
    DefaultSettingsPath(set.moduleDir, param.settingsFile, kPathUnits);
  } else if (!CopyWideOption(console, "settingfile", kParsed.settingFileText,
                             ResolvePath(set.moduleDir, kParsed.settingFileText),
                             param.settingsFile)) {
    return 0;
  }
  if (!kParsed.logPathText.empty() &&
      !CopyWideOption(console, "logpath", kParsed.logPathText,
                      ResolvePath(set.moduleDir, kParsed.logPathText), param.logPath)) {
    return 0;
  }
  // The output directory and data path are copied as given; only the settings and log paths are
  // resolved against the module directory.
  if (!kParsed.outputDirText.empty() &&
      !CopyWideOption(console, "outputdir", kParsed.outputDirText, kParsed.outputDirText,
                      param.outputDir)) {
    return 0;
  }
  if (!kParsed.dataPathText.empty() &&
      !CopyWideOption(console, "datpath", kParsed.dataPathText, kParsed.dataPathText,
                      param.dataPath)) {
    return 0;
  }

  // 13.
  param.edpMode = kParsed.edpMode;
  param.infoType = kParsed.infoType;
  param.mergeFwGen = kParsed.mergeFwGen;
  param.mergeInfoType = kParsed.mergeInfoType;
  param.sendExtraCmd = kParsed.sendExtraCmd;
  param.fwDataMode = kParsed.fwDataMode;
  for (int i = 0; i < 10; ++i) param.startBank[i] = kParsed.startBank[i];
  param.sendUdiMode = kParsed.sendUdiMode;
  param.udMode = kParsed.udMode;
  param.udEvent = kParsed.udEvent;
  // For example, updateTime 0x0A02 gives updateTime[0] = 0x02 and updateTime[1] = 0x0A; bits above
  // 16 are dropped.
  param.updateTime[0] = static_cast<uint8_t>(kParsed.updateTime & 0xFF);
  param.updateTime[1] = static_cast<uint8_t>((kParsed.updateTime >> 8) & 0xFF);

  // 14, 15.
  if (param.actionCode == 28) {
    param.extFwType = kParsed.extFwType;
    if (!ParseUnsigned16(console, "firstextflashsize", kParsed.firstExtFlashSizeText,
                         param.firstExtFlashSize)) {
      return 0;
    }
  } else if (param.actionCode == 29) {
    if (!ParseUnsigned16(console, "bankeraseindex", kParsed.bankEraseIndexText,
                         param.bankEraseIndex) ||
        !ParseUnsigned16(console, "bankerasecount", kParsed.bankEraseCountText,
                         param.bankEraseCount)) {
      return 0;
    }
  }
  return 1;
}

}  // namespace flashwright
