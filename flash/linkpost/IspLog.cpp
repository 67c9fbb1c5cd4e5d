/*
 * Formats a message, prefixes a local-time stamp and appends it as one line to the log file, doing
 * nothing while disabled or without a path.
 */
#include "IspLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

namespace linkpost {

void IspLog::Write(const std::string& kMessage) const {
  if (!mEnabled || mPath.empty()) return;
  const std::time_t now = std::chrono::system_clock::to_time_t(mClock.WallNow());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::strftime(stamp, sizeof(stamp), "[%Y-%m-%d, %H:%M:%S] ", &local);
  std::FILE* file = std::fopen(mPath.c_str(), "ab");
  if (file == nullptr) return;
  const std::string line = stamp + kMessage + "\r\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

void IspLog::Printf(const char* pFormat, ...) const {
  if (!mEnabled) return;
  va_list args;
  va_start(args, pFormat);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures: for "%d" of 42 it gives 2 and the buffer gets 3 bytes; the copy
  // is needed because that pass uses up its argument list.
  const int size = std::vsnprintf(nullptr, 0, pFormat, copy);
  va_end(copy);
  std::vector<char> text(size > 0 ? static_cast<size_t>(size) + 1 : 1, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size(), pFormat, args);
  va_end(args);
  Write(text.data());
}

}  // namespace linkpost
