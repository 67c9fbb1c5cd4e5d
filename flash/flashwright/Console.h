#pragma once

// Where the option stage prints: its messages go to the narrow standard output, the
// parser's errors to standard error. Tests hand in streams of their own.

#include <cstdio>

namespace flashwright {

class Console {
 public:
  Console() = default;
  Console(FILE* pOut, FILE* pErr) : mOut(pOut), mErr(pErr) {}

  void Print(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));

  FILE* Out() const { return mOut; }
  FILE* Err() const { return mErr; }

 private:
  FILE* mOut = stdout;
  FILE* mErr = stderr;
};

}  // namespace flashwright
