#pragma once

// Captures what the process writes to a standard stream (standard output unless told)
// while alive, as a host's console would see it.

#include <cstdio>
#include <string>

namespace testsupport {

class StdoutCapture {
 public:
  explicit StdoutCapture(FILE* pStream = stdout);
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Everything written so far.
  std::string Text();

 private:
  FILE* mStream;
  FILE* mFile = nullptr;
  int mSaved = -1;
};

}  // namespace testsupport
