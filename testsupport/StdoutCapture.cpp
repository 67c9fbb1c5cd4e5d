/*
 * Points a stream's descriptor at a temporary file while the object lives, reads it back on demand
 * and restores the saved descriptor when destroyed.
 */
#include "testsupport/StdoutCapture.h"

#include <unistd.h>

#include <stdexcept>

namespace testsupport {

StdoutCapture::StdoutCapture(FILE* pStream) : mStream(pStream) {
  // Flushing before the redirect keeps output buffered earlier out of the capture.
  std::fflush(mStream);
  mFile = std::tmpfile();
  mSaved = ::dup(fileno(mStream));
  if (mFile == nullptr || mSaved < 0 || ::dup2(fileno(mFile), fileno(mStream)) < 0) {
    throw std::runtime_error("cannot capture standard output");
  }
}

StdoutCapture::~StdoutCapture() {
  std::fflush(mStream);
  ::dup2(mSaved, fileno(mStream));
  ::close(mSaved);
  std::fclose(mFile);
}

std::string StdoutCapture::Text() {
  std::fflush(mStream);
  std::string text;
  char buffer[4096];
  // Each call rereads from the start, so every call returns all captured text, not only new
  // output.
  std::rewind(mFile);
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), mFile)) > 0) text.append(buffer, n);
  return text;
}

}  // namespace testsupport
