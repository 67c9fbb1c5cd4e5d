#pragma once

// The state of one run's option stage: the module directory, the registered firmware
// files and the two blocks being filled. Large (it holds a parameter block): allocate it
// on the heap.

#include <map>
#include <memory>
#include <string>

#include "flashwright/Console.h"
#include "flashwright/FirmwareEntry.h"
#include "flashwright/IspParamBlock.h"
#include "flashwright/SignRequestBlock.h"

namespace flashwright {

class SignatureChecker;

class IspOptionSet {
 public:
  // kModuleDir is the engine's folder, ending with '/'.
  explicit IspOptionSet(std::string kModuleDir = {});

  static std::unique_ptr<IspOptionSet> Create(const std::string& kModuleDir);

  std::string moduleDir;
  std::map<int, FirmwareEntry> firmwareMap;
  IspParamBlock param;
  SignRequestBlock sign{};

  // Where the option stage prints.
  Console console;
  // The signature front end; requests that need a check fail while none is set.
  SignatureChecker* signatureChecker = nullptr;
};

}  // namespace flashwright
