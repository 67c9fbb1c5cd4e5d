#pragma once

// A private install folder for one test: built libraries and programs copied from the
// build's output folder (under names of the test's choosing, so a variant can stand in for
// the real file), beside files the test writes. Removed with everything in it.

#include <string>

#include "testsupport/TempDir.h"

namespace testsupport {

class InstallFolder {
 public:
  // kBinDir: the build's output folder.
  explicit InstallFolder(std::string kBinDir);

  // The folder, ending with '/'.
  const std::string& Dir() const { return mDir; }

  // Copies kFrom (below the build's output folder) to kTo below this folder (kFrom's own
  // relative path when empty), creating folders; throws when kFrom is missing.
  std::string Copy(const std::string& kFrom, const std::string& kTo = {}) const;

  std::string Write(const std::string& kRelative, const std::string& kContent) const {
    return mTemp.Write(kRelative, kContent);
  }
  std::string Read(const std::string& kRelative) const { return mTemp.Read(kRelative); }
  bool Exists(const std::string& kRelative) const;

 private:
  TempDir mTemp;
  std::string mBinDir;
  std::string mDir;
};

}  // namespace testsupport
