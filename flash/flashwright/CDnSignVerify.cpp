/*
 * Binds the two exports of the signing library, loaded by absolute path, and forwards sign and
 * verify requests to them. Each export's nonzero return becomes kResultSuccess and zero becomes
 * the matching failure code. A load first drops any earlier binding, and if either export fails to
 * bind the library is freed again, so the wrappers see both pointers or neither.
 */
#include "flashwright/CDnSignVerify.h"

#include "flashwright/EngineCodes.h"

namespace flashwright {

CDnSignVerify::~CDnSignVerify() { Unload(); }

void CDnSignVerify::Unload() {
  mSignFwExport = nullptr;
  mVerifySignatureExport = nullptr;
  mLibrary.reset();
}

int CDnSignVerify::LoadSignLibraryInModuleDir(const std::string& kModuleDir,
                                              const std::string& kName) {
  // Clearing first means a failed reload never leaves pointers into the library being replaced.
  Unload();
  mLastError.clear();
  mLibrary = platform::SharedLibrary::Open(kModuleDir + kName, &mLastError);
  if (!mLibrary) return kResultSignLibraryMissing;
  mVerifySignatureExport =
      mLibrary->Bind<VerifySignatureExportFn>("VerifySignatureExport", &mLastError);
  // SignFwExport is looked up only after VerifySignatureExport was found, so a missing first
  // export is not followed by a second lookup.
  if (mVerifySignatureExport != nullptr) {
    mSignFwExport = mLibrary->Bind<SignFwExportFn>("SignFwExport", &mLastError);
  }
  if (mVerifySignatureExport == nullptr || mSignFwExport == nullptr) {
    Unload();
    return kResultSignLibraryMissing;
  }
  return kResultSuccess;
}

int CDnSignVerify::SignFw(SignRequestBlock* pRequest) {
  if (mSignFwExport == nullptr) return kResultSignLibraryMissing;
  return mSignFwExport(pRequest) != 0 ? kResultSuccess : kResultSignFailed;
}

int CDnSignVerify::VerifySignature(SignRequestBlock* pRequest, const uint8_t* pKey) {
  if (mVerifySignatureExport == nullptr) return kResultSignLibraryMissing;
  return mVerifySignatureExport(pRequest, pKey) != 0 ? kResultSuccess : kResultVerifyFailed;
}

}  // namespace flashwright
