#pragma once

// Runs ParseOptions over one command line in a fresh option set whose module directory is a
// private temporary folder, with standard output and error captured.

#include <memory>
#include <string>
#include <vector>

#include "CapturedConsole.h"
#include "flashwright/IspOptionSet.h"
#include "testsupport/TempDir.h"

class OptionStageRunner {
 public:
  OptionStageRunner();

  // Module directory, ending with '/'.
  const std::string& Dir() const { return mDir; }
  // Writes a file of kSize bytes into the module directory (sparse: nothing is written).
  std::string MakeFile(const std::string& kName, long long kSize) const;
  std::string WriteText(const std::string& kName, const std::string& kText) const;

  // Attached to every option set made by Run.
  void SetSignatureChecker(flashwright::SignatureChecker* pChecker) { mChecker = pChecker; }

  // A fresh option set; argv[0] is "Flashwright".
  int Run(const std::vector<std::string>& kArgs);

  flashwright::IspOptionSet& Set() { return *mSet; }
  std::string Out() { return mCaptured->Out(); }
  std::string Err() { return mCaptured->Err(); }

 private:
  testsupport::TempDir mTemp;
  std::string mDir;
  std::unique_ptr<CapturedConsole> mCaptured;
  std::unique_ptr<flashwright::IspOptionSet> mSet;
  flashwright::SignatureChecker* mChecker = nullptr;
};
