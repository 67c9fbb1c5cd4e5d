#pragma once

// The binding of the signature library for one run.

#include <cstdint>
#include <memory>
#include <string>

#include "flashwright/SealcheckExports.h"
#include "module/SharedLibrary.h"

namespace flashwright {

class CDnSignVerify {
 public:
  CDnSignVerify() = default;
  virtual ~CDnSignVerify();
  CDnSignVerify(const CDnSignVerify&) = delete;
  CDnSignVerify& operator=(const CDnSignVerify&) = delete;

  // 0 bound, 0x4004 when the library or one of its exports is missing. Loads the library
  // by its absolute path kModuleDir + kName; the working directory is left alone, since
  // other threads of the host keep using it.
  int LoadSignLibraryInModuleDir(const std::string& kModuleDir, const std::string& kName);
  void Unload();
  bool Loaded() const { return mLibrary != nullptr; }
  const std::string& LastError() const { return mLastError; }

  // 0 or 0x4002 (0x4004 while unbound).
  int SignFw(SignRequestBlock* pRequest);
  // 0 or 0x4003 (0x4004 while unbound). pKey is null or a 1220-byte key.
  int VerifySignature(SignRequestBlock* pRequest, const uint8_t* pKey);

 private:
  std::unique_ptr<platform::SharedLibrary> mLibrary;
  std::string mLastError;
  SignFwExportFn mSignFwExport = nullptr;
  VerifySignatureExportFn mVerifySignatureExport = nullptr;
};

}  // namespace flashwright
