// Stand-in for the chip vendor's signature library. Each export records its call, the
// request lent to it (and the key, when one is given) and the working directory it was
// called in, in the log named by ORBIS_SEALCHECK_LOG, and answers from the script named
// by ORBIS_SEALCHECK_SCRIPT ("SignFwExport=<n>", "VerifySignatureExport=<n>"); nonzero
// means success, and an unscripted export succeeds.
//
// SEALCHECK_WITHOUT_SIGN leaves out SignFwExport, for the engine's binding tests.

#include <unistd.h>

#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "burnplug/StandInScript.h"
#include "flashwright/BurnplugExports.h"
#include "flashwright/SealcheckExports.h"

using flashwright::SignRequestBlock;

#define SEALCHECK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string WorkingDirectory() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

int RecordCall(const char* pExport, SignRequestBlock* pRequest, const uint8_t* pKey) {
  std::vector<simstandin::CallLog::Block> blocks;
  if (pRequest != nullptr) blocks.push_back({"sign", pRequest, sizeof(*pRequest)});
  if (pKey != nullptr) blocks.push_back({"key", pKey, flashwright::kPlugInKeyBytes});
  simstandin::CallLog::FromEnvironment("ORBIS_SEALCHECK_LOG")
      .Record(pExport, {{"cwd", WorkingDirectory()}, {"key", pKey != nullptr ? "yes" : "no"}},
              blocks);
  return static_cast<int>(
      simstandin::StandInScript::FromEnvironment("ORBIS_SEALCHECK_SCRIPT").Number(pExport, 1));
}

}  // namespace

#ifndef SEALCHECK_WITHOUT_SIGN
SEALCHECK_EXPORT int SignFwExport(SignRequestBlock* pRequest) {
  return RecordCall("SignFwExport", pRequest, nullptr);
}
#endif

SEALCHECK_EXPORT int VerifySignatureExport(SignRequestBlock* pRequest, const uint8_t* pKey) {
  return RecordCall("VerifySignatureExport", pRequest, pKey);
}
