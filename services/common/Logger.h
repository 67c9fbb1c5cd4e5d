#pragma once

// The service log: one text file per process start, "<temp>/<service>/Logs/
// <YYYYmmdd_HHMMSS><mmm>_<service>.log". Every Write is one whole line
//   [YYYY-mm-dd HH:MM:SS.mmm][PID:p][TID:t] part part part
// with texts unchanged, integers in decimal, HexValue and QuotedText as they describe,
// byte vectors as a blank-separated hex dump. The file holds UTF-8, so no text can put
// the log into a failed state; lines of concurrent threads never interleave.
//
// The log is process-wide and set up before everything else; Write does nothing while it
// is not open.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/HexValue.h"
#include "common/QuotedText.h"

namespace platform {
class Clock;
}

namespace services {

class Logger {
 public:
  struct SharedState {
    std::mutex mutex;
    int fd = -1;
    std::string path;
    const platform::Clock* pClock = nullptr;
    ~SharedState();
  };

  // Opens the log of kServiceName under the temporary folder. Prints the documented
  // messages when the folder cannot be made; a second call does nothing.
  static void Open(const std::string& kServiceName);
  // Open with an explicit temporary folder and clock (tests).
  static void OpenIn(const std::string& kTempFolder, const std::string& kServiceName,
                     const platform::Clock& kClock);
  // Drops the process-wide state (tests reopen between cases).
  static void Close();
  static bool IsOpen();
  static std::string FilePath();

  template <typename... Parts>
  static void Write(const Parts&... kParts) {
    std::shared_ptr<SharedState> state = State();
    if (!state) return;
    std::string line;
    bool first = true;
    (AppendSeparated(line, first, kParts), ...);
    WriteLine(*state, line);
  }

  // Formatting, also used by tests.
  static std::string FileName(std::chrono::system_clock::time_point kTime,
                              const std::string& kServiceName);
  static std::string LinePrefix(std::chrono::system_clock::time_point kTime, std::uint32_t pid,
                                std::uint32_t tid);

  static void AppendPart(std::string& line, std::string_view kText) { line.append(kText); }
  static void AppendPart(std::string& line, const std::string& kText) { line.append(kText); }
  static void AppendPart(std::string& line, const char* kText) { line.append(kText ? kText : ""); }
  static void AppendPart(std::string& line, const std::wstring& kText);
  static void AppendPart(std::string& line, const wchar_t* kText);
  static void AppendPart(std::string& line, const std::u16string& kText);
  static void AppendPart(std::string& line, const HexValue& kValue);
  static void AppendPart(std::string& line, const QuotedText& kText);
  static void AppendPart(std::string& line, const std::vector<std::uint8_t>& kBytes);
  template <typename Integer,
            typename = std::enable_if_t<std::is_integral_v<Integer> &&
                                        !std::is_same_v<Integer, bool> &&
                                        !std::is_same_v<Integer, char> &&
                                        !std::is_same_v<Integer, wchar_t>>>
  static void AppendPart(std::string& line, Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      line.append(std::to_string(static_cast<long long>(value)));
    } else {
      line.append(std::to_string(static_cast<unsigned long long>(value)));
    }
  }

 private:
  template <typename Part>
  static void AppendSeparated(std::string& line, bool& first, const Part& kPart) {
    if (!first) line.push_back(' ');
    first = false;
    AppendPart(line, kPart);
  }

  static std::shared_ptr<SharedState> State();
  static void WriteLine(SharedState& state, const std::string& kParts);
};

}  // namespace services
