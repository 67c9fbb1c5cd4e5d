/*
 * Checks run in a fixed order: direction, firmware, signature file, then keys, each stopping at
 * the first failure with its own console message. Each file check requires the resolved file to
 * exist and writes the resolved path back into the same field through Store, so later checks and
 * the library see resolved paths. The flash variant stops after the signature file.
 */
#include "flashwright/SignRequestChecker.h"

#include "flashwright/EnginePaths.h"
#include "flashwright/SignRequestBlock.h"
#include "flashwright/ValueParsers.h"

namespace flashwright {
namespace {

constexpr int kActionSign = 1;
constexpr int kActionVerify = 2;
constexpr int kTypeSw = 1;
constexpr int kTypeHw = 2;

}  // namespace

bool SignRequestChecker::Store(char* pField, const std::string& kPath) {
  // Fails when the path does not fit kSignTextBytes; the message names the path.
  if (CopyToNarrowField(kPath, pField, kSignTextBytes)) return true;
  mConsole.Print("Digital signature: path is too long! %s\n", kPath.c_str());
  return false;
}

bool SignRequestChecker::CheckDirection(const SignRequestBlock& kSign) {
  // Sw mode 1 refuses signing and the hw type refuses verifying; every other combination passes
  // here.
  if (kSign.action == kActionSign && kSign.type == kTypeSw && kSign.swMode == 1) {
    mConsole.Print("Digital signature: Pellion digital signature can not support sign function!\n");
    return false;
  }
  if (kSign.action == kActionVerify && kSign.type == kTypeHw) {
    mConsole.Print("Digital signature: Hw digital signature can not support verify function!\n");
    return false;
  }
  return true;
}

bool SignRequestChecker::CheckFirmware(SignRequestBlock& sign, bool kAllowHwModeOne) {
  const std::string resolved = ResolvePath(mModuleDir, sign.firmwareFile);
  // Hw mode 1 may name a firmware file that does not exist, but only in the full check.
  const bool hwModeOne = kAllowHwModeOne && sign.type == kTypeHw && sign.hwMode == 1;
  if (!FileExists(resolved) && !hwModeOne) {
    mConsole.Print("Digital signature: fw file is not exist! %s\n", resolved.c_str());
    return false;
  }
  return Store(sign.firmwareFile, resolved);
}

bool SignRequestChecker::CheckSignatureFile(SignRequestBlock& sign) {
  const std::string text = sign.signatureFile;
  if (sign.action == kActionVerify) {
    if (text.empty()) {
      mConsole.Print("Digital signature: Signature file is missing!\n");
      return false;
    }
    const std::string resolved = ResolvePath(mModuleDir, text);
    if (!FileExists(resolved)) {
      mConsole.Print("Digital signature: Signature file is not exist! %s\n", resolved.c_str());
      return false;
    }
    return Store(sign.signatureFile, resolved);
  }
  if (sign.action == kActionSign) {
    // Signing without a signature file writes next to the firmware. Because CheckFirmware already
    // resolved firmwareFile, /dir/fw.bin gives /dir/fw.bin.sig, which need not exist yet.
    const std::string path =
        text.empty() ? std::string(sign.firmwareFile) + ".sig" : ResolvePath(mModuleDir, text);
    return Store(sign.signatureFile, path);
  }
  // An action other than 1 or 2 fails here, after the firmware path was already resolved.
  mConsole.Print("Digital signature: Digital signature action type illegal! %d\n", sign.action);
  return false;
}

// Shared by the required key files: empty text and a missing file each fail with the caller's
// message, and pMissingMessage is a format taking the resolved path.
bool SignRequestChecker::CheckKeyFile(char* pField, const char* pEmptyMessage,
                                      const char* pMissingMessage) {
  const std::string text = pField;
  if (text.empty()) {
    mConsole.Print("%s", pEmptyMessage);
    return false;
  }
  const std::string resolved = ResolvePath(mModuleDir, text);
  if (!FileExists(resolved)) {
    mConsole.Print(pMissingMessage, resolved.c_str());
    return false;
  }
  return Store(pField, resolved);
}

bool SignRequestChecker::CheckKeys(SignRequestBlock& sign) {
  const bool signing = sign.action == kActionSign;
  // For hw, the sign key is optional but checked when given, and the next verify key is always
  // required; the sw modes follow.
  if (sign.type == kTypeHw) {
    if (sign.signKeyFile[0] != '\0') {
      const std::string resolved = ResolvePath(mModuleDir, sign.signKeyFile);
      if (!FileExists(resolved)) {
        mConsole.Print("Digital signature: Cvn hw sign key file is not exist! %s\n",
                       resolved.c_str());
        return false;
      }
      if (!Store(sign.signKeyFile, resolved)) return false;
    }
    return CheckKeyFile(sign.nextVerifyKeyFile,
                        "Digital signature: Cvn hw next verify key file should not be empty!\n",
                        "Digital signature: Cvn hw next verify key file is not exist! %s\n");
  }
  const auto checkSignKey = [&] {
    return CheckKeyFile(sign.signKeyFile,
                        "Digital signature: Cvn external sign key file should not be empty!\n",
                        "Digital signature: Cvn external sign key file is not exist! %s\n");
  };
  switch (sign.swMode) {
    case 1:
      return CheckKeyFile(sign.verifyKeyFile,
                          "Digital signature: Pellion verify key file should not be empty!\n",
                          "Digital signature: Pellion verify key file is not exist! %s\n");
    case 2: {
      int index = 0;
      // Mode 2 names no file: the keypair text must parse as a number 0..4, which is stored in
      // keyPairIndex; 5, for example, fails.
      if (!ParseNumber(sign.keyPairText, index)) {
        mConsole.Print("Digital signature: Cvn internal key pair value is illegal! --keypair %s \n",
                       sign.keyPairText);
        return false;
      }
      if (index < 0 || index > 4) {
        mConsole.Print("Digital signature: Cvn Key Pair out if range! --keypair %s\n",
                       sign.keyPairText);
        return false;
      }
      sign.keyPairIndex = index;
      return true;
    }
    case 3:
      // Mode 3 needs the sign key when signing and the verify key when verifying.
      if (signing) return checkSignKey();
      return CheckKeyFile(sign.verifyKeyFile,
                          "Digital signature: Cvn external verify key file should not be empty!\n",
                          "Digital signature: Cvn external verify key file is not exist! %s\n");
    case 4:
      // Mode 4 always needs the next verify key and, only when signing, the sign key as well.
      if (!CheckKeyFile(
              sign.nextVerifyKeyFile,
              "Digital signature: Cvn external next verify key file should not be empty!\n",
              "Digital signature: Cvn external next verify key file is not exist! %s\n")) {
        return false;
      }
      return !signing || checkSignKey();
    default:
      return true;
  }
}

bool SignRequestChecker::CheckSignatureRequest(SignRequestBlock& sign) {
  // Key checks run last, so a request that fails earlier leaves its key fields unresolved.
  return CheckDirection(sign) && CheckFirmware(sign, true) && CheckSignatureFile(sign) &&
         CheckKeys(sign);
}

bool SignRequestChecker::CheckSignatureRequestFlash(SignRequestBlock& sign) {
  // No key checks and no hw mode 1 exemption; ValidateSignature uses this for sw mode 4, whose key
  // comes from the device.
  return CheckDirection(sign) && CheckFirmware(sign, false) && CheckSignatureFile(sign);
}

}  // namespace flashwright
