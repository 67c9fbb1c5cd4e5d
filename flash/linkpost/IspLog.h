#pragma once

// Linkpost's text log "IspLog.txt": one line per message, stamped with the local time
// "[%Y-%m-%d, %H:%M:%S] " and ended with CR LF. The file is opened for each line and closed
// again, created when missing and never truncated; a line that cannot be written is lost
// without stopping the caller.

#include <string>

#include "clock/Clock.h"

namespace linkpost {

class IspLog {
 public:
  explicit IspLog(const platform::Clock& kClock) : mClock(kClock) {}

  void SetPath(std::string path) { mPath = std::move(path); }
  const std::string& Path() const { return mPath; }
  // bPrintLog: with it clear nothing is written.
  void SetEnabled(bool enabled) { mEnabled = enabled; }

  void Write(const std::string& kMessage) const;
  // printf-style message; "%s" takes UTF-8 text (wide fields are converted first).
  void Printf(const char* pFormat, ...) const __attribute__((format(printf, 2, 3)));

 private:
  const platform::Clock& mClock;
  std::string mPath;
  bool mEnabled = true;
};

}  // namespace linkpost
