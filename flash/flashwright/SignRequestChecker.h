#pragma once

// The signature front end's checks of a request before anything runs: which scheme
// supports which direction, and that the firmware, signature and key files exist. Paths
// are resolved against the module directory and written back into the request.

#include <string>

#include "flashwright/Console.h"
#include "flashwright/SignatureChecker.h"

namespace flashwright {

class SignRequestChecker : public SignatureChecker {
 public:
  SignRequestChecker(std::string kModuleDir, Console console)
      : mModuleDir(std::move(kModuleDir)), mConsole(console) {}

  bool CheckSignatureRequest(SignRequestBlock& sign) override;
  // The direction and the firmware file (which must exist, whatever the type); no keys.
  bool CheckSignatureRequestFlash(SignRequestBlock& sign) override;

 private:
  bool CheckDirection(const SignRequestBlock& kSign);
  bool CheckFirmware(SignRequestBlock& sign, bool kAllowHwModeOne);
  bool CheckSignatureFile(SignRequestBlock& sign);
  bool CheckKeys(SignRequestBlock& sign);
  bool CheckKeyFile(char* pField, const char* pEmptyMessage, const char* pMissingMessage);
  // Writes kPath into a request field; a path that does not fit is refused.
  bool Store(char* pField, const std::string& kPath);

  std::string mModuleDir;
  Console mConsole;
};

}  // namespace flashwright
