/*
 * Gives the option stage a Console over two in-memory streams and reads back what it wrote. Copies
 * are deleted because one object owns the streams and their buffers.
 */
#pragma once

// Standard output and error of the option stage, captured in memory.

#include <cstdio>
#include <string>

#include "flashwright/Console.h"

class CapturedConsole {
 public:
  CapturedConsole();
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  flashwright::Console Console() const { return flashwright::Console(mOut, mErr); }
  std::string Out();
  std::string Err();

 private:
  FILE* mOut = nullptr;
  FILE* mErr = nullptr;
  char* mOutBuffer = nullptr;
  char* mErrBuffer = nullptr;
  size_t mOutSize = 0;
  size_t mErrSize = 0;
};
