#pragma once

// Points the runtime folder at a private temporary folder for one test.

#include <cstdlib>

#include "testsupport/TempDir.h"

namespace rpctest {

class RuntimeFolderEnv {
 public:
  RuntimeFolderEnv() { setenv("ORBIS_RUNTIME_DIR", mFolder.Path().c_str(), 1); }
  ~RuntimeFolderEnv() { unsetenv("ORBIS_RUNTIME_DIR"); }
  const std::string& Path() const { return mFolder.Path(); }

 private:
  testsupport::TempDir mFolder;
};

}  // namespace rpctest
