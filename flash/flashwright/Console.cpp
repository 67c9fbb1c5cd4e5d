/*
 * Forwards printf-style formatting to the output stream given at construction, stdout by default.
 */
#include "flashwright/Console.h"

#include <cstdarg>

namespace flashwright {

void Console::Print(const char* pFormat, ...) {
  va_list args;
  va_start(args, pFormat);
  std::vfprintf(mOut, pFormat, args);
  va_end(args);
}

}  // namespace flashwright
