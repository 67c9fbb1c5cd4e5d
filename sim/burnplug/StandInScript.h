#pragma once

// The scripted answers of a stand-in library: a text file of "key=value" lines named by an
// environment variable, read afresh on every call so a test can change it between runs.
// Blank lines and lines starting with '#' are skipped.

#include <map>
#include <string>

namespace simstandin {

class StandInScript {
 public:
  static StandInScript FromEnvironment(const char* kVariable);

  // The value of kKey; kDefault when missing.
  std::string Value(const std::string& kKey, const std::string& kDefault = {}) const;
  // The value of kKey as a number (decimal or "0x" hexadecimal); kDefault when missing or
  // not a number.
  long Number(const std::string& kKey, long kDefault) const;

 private:
  std::map<std::string, std::string> mValues;
};

}  // namespace simstandin
