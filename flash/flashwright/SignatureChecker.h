#pragma once

namespace flashwright {

struct SignRequestBlock;

// The signature front end's checks of a request: each works on the request in place
// (resolving its paths) and prints its own messages.
class SignatureChecker {
 public:
  virtual ~SignatureChecker() = default;
  virtual bool CheckSignatureRequest(SignRequestBlock& sign) = 0;
  virtual bool CheckSignatureRequestFlash(SignRequestBlock& sign) = 0;
};

}  // namespace flashwright
