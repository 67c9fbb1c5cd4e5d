#pragma once

// A private temporary folder for one test, removed with everything in it when the object
// goes away.

#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return mPath; }
  // kRelative joined to the folder.
  std::string File(const std::string& kRelative) const { return mPath + "/" + kRelative; }

  // Writes kContent to kRelative (creating parent folders) and returns its full path.
  std::string Write(const std::string& kRelative, const std::string& kContent) const;
  // The content of kRelative; empty when missing.
  std::string Read(const std::string& kRelative) const;

 private:
  std::string mPath;
};

}  // namespace testsupport
