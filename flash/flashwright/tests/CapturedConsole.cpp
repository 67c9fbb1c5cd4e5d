/*
 * Backs both captured streams with open_memstream buffers. Out and Err flush first so text still
 * in the stream's buffer is counted. The destructor closes each stream before freeing the memory
 * it grew.
 */
#include "CapturedConsole.h"

#include <cstdlib>
#include <stdexcept>

CapturedConsole::CapturedConsole() {
  mOut = open_memstream(&mOutBuffer, &mOutSize);
  mErr = open_memstream(&mErrBuffer, &mErrSize);
  if (mOut == nullptr || mErr == nullptr) throw std::runtime_error("open_memstream failed");
}

CapturedConsole::~CapturedConsole() {
  std::fclose(mOut);
  std::fclose(mErr);
  std::free(mOutBuffer);
  std::free(mErrBuffer);
}

std::string CapturedConsole::Out() {
  std::fflush(mOut);
  return std::string(mOutBuffer, mOutSize);
}

std::string CapturedConsole::Err() {
  std::fflush(mErr);
  return std::string(mErrBuffer, mErrSize);
}
