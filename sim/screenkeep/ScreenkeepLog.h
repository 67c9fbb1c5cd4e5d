#pragma once

// The entry's run-time log, shared with its displayers. Lines go to the stream handed to
// ScreenkeepEntry::SetFileStream while the log is enabled. Thread-safe.

#include <fstream>
#include <memory>
#include <mutex>
#include <string>

struct ScreenkeepLog {
  void SetStream(std::shared_ptr<std::wofstream> pStream);
  void Enable(bool enable);
  // Writes "[Screenkeep] " and kText (non-ASCII shown as '?') as one line, flushed.
  void Write(const std::string& kText);

 private:
  std::mutex mMutex;
  std::shared_ptr<std::wofstream> mpStream;
  bool mEnabled = false;
};
