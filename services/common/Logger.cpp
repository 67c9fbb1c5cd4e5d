/*
 * Implements the process-wide log. OpenIn makes the per-service folder and its Logs folder, then
 * opens one append-only file and keeps it in a shared state. Write fetches that state under the
 * holder's lock and writes through it under the state's own lock. Close swaps the state out, so a
 * Write already holding it still finishes, and the file is closed when the last reference goes.
 * Helpers build the file name, the line prefix, and the hex and escaped forms.
 */
#include "common/Logger.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "clock/Clock.h"
#include "clock/SystemClock.h"
#include "process/ProcessEnvironment.h"
#include "text/TextConvert.h"

namespace services {
namespace {

// The one process-wide state. A function-local static made by the first Open, which runs
// before every other process-wide object, so it is released after all of them.
struct Holder {
  std::mutex mutex;
  std::shared_ptr<Logger::SharedState> state;
  bool opened = false;
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

std::tm LocalTime(std::chrono::system_clock::time_point kTime, int* pMilliseconds) {
  const auto kMs = std::chrono::duration_cast<std::chrono::milliseconds>(kTime.time_since_epoch()).count();
  long long seconds = kMs / 1000;
  long long millis = kMs % 1000;
  // Integer division truncates toward zero, so a time before the epoch is floored here: -1 ms
  // becomes second -1 with 999 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  *pMilliseconds = static_cast<int>(millis);
  const std::time_t kSeconds = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&kSeconds, &local);
  return local;
}

std::string Format(const std::tm& kTime, const char* kFormat) {
  char buffer[64];
  const size_t kLength = std::strftime(buffer, sizeof buffer, kFormat, &kTime);
  // strftime returns 0 when the text does not fit the buffer, which yields an empty string.
  return std::string(buffer, kLength);
}

std::string ThreeDigits(int value) {
  char buffer[8];
  // Zero-fills to three digits, so 7 ms reads 007.
  std::snprintf(buffer, sizeof buffer, "%03d", value);
  return buffer;
}

// A folder that exists already counts as made.
bool MakeFolder(const std::string& kPath) {
  if (::mkdir(kPath.c_str(), 0700) == 0) return true;
  return errno == EEXIST;
}

void AppendHexDigits(std::string& line, std::uint64_t value, int minDigits) {
  static const char kDigits[] = "0123456789ABCDEF";
  char buffer[32];
  int count = 0;
  // Digits are collected least significant first and emitted in reverse after the zero fill. The
  // do-while yields a single 0 for value 0. Example: 0x32 with minDigits 4 gives 0032.
  do {
    buffer[count++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int i = count; i < minDigits; ++i) line.push_back('0');
  while (count > 0) line.push_back(buffer[--count]);
}

void AppendEscaped(std::string& line, char32_t unit) {
  line.append("\\u");
  // At least four digits; larger values keep all of their digits.
  AppendHexDigits(line, unit, 4);
}

}  // namespace

Logger::SharedState::~SharedState() {
  if (fd >= 0) ::close(fd);
}

void Logger::Open(const std::string& kServiceName) {
  // Per user, so that another user's folder or a planted link is never written into.
  const std::string kTemp = platform::ProcessEnvironment::TempFolder();
  if (kTemp.empty()) {
    // Marks the log as opened with no state, so later Open calls do nothing and every Write is
    // dropped.
    std::printf("GetTempPath() failed with status code %d, no log files will be made\n", ENOENT);
    std::fflush(stdout);
    std::lock_guard<std::mutex> lock(TheHolder().mutex);
    TheHolder().opened = true;
    return;
  }
  OpenIn(kTemp, kServiceName, platform::SystemClock::Instance());
}

void Logger::OpenIn(const std::string& kTempFolder, const std::string& kServiceName,
                    const platform::Clock& kClock) {
  Holder& holder = TheHolder();
  std::lock_guard<std::mutex> lock(holder.mutex);
  if (holder.opened) return;
  // Set before anything can fail, so a failed open is not retried until Close.
  holder.opened = true;

  const std::string kFolder = kTempFolder + "/" + kServiceName;
  const std::string kLogs = kFolder + "/Logs";
  if (!MakeFolder(kFolder) || !MakeFolder(kLogs)) {
    std::printf("Failed to open log file for writing\n");
    std::fflush(stdout);
    return;
  }
  auto state = std::make_shared<SharedState>();
  // Only the pointer is kept, so kClock must outlive the log until Close.
  state->pClock = &kClock;
  state->path = kLogs + "/" + FileName(kClock.WallNow(), kServiceName);
  // Appending writes of whole lines: two processes started in the same millisecond share
  // the file without tearing lines. Never follow a link planted in a shared folder.
  state->fd = ::open(state->path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                     0600);
  // When the file cannot be opened, no state is stored and the log stays closed, although opened
  // stays true.
  if (state->fd < 0) return;
  holder.state = std::move(state);
}

void Logger::Close() {
  Holder& holder = TheHolder();
  std::shared_ptr<SharedState> old;
  {
    std::lock_guard<std::mutex> lock(holder.mutex);
    // The old state is released only after the lock is left, so the file is never closed while the
    // holder's mutex is held. A Write that fetched the state earlier keeps it alive until its line
    // is written.
    old = std::move(holder.state);
    holder.state.reset();
    holder.opened = false;
  }
}

bool Logger::IsOpen() { return State() != nullptr; }

std::string Logger::FilePath() {
  std::shared_ptr<SharedState> state = State();
  return state ? state->path : std::string();
}

std::shared_ptr<Logger::SharedState> Logger::State() {
  Holder& holder = TheHolder();
  std::lock_guard<std::mutex> lock(holder.mutex);
  return holder.state;
}

std::string Logger::FileName(std::chrono::system_clock::time_point kTime,
                             const std::string& kServiceName) {
  int millis = 0;
  const std::tm kLocal = LocalTime(kTime, &millis);
  return Format(kLocal, "%Y%m%d_%H%M%S") + ThreeDigits(millis) + "_" + kServiceName + ".log";
}

std::string Logger::LinePrefix(std::chrono::system_clock::time_point kTime, std::uint32_t pid,
                               std::uint32_t tid) {
  int millis = 0;
  const std::tm kLocal = LocalTime(kTime, &millis);
  return "[" + Format(kLocal, "%Y-%m-%d %H:%M:%S") + "." + ThreeDigits(millis) + "][PID:" +
         std::to_string(pid) + "][TID:" + std::to_string(tid) + "] ";
}

void Logger::AppendPart(std::string& line, const std::wstring& kText) {
  line.append(platform::WideToUtf8(kText));
}

void Logger::AppendPart(std::string& line, const wchar_t* kText) {
  if (kText) line.append(platform::WideToUtf8(kText));
}

void Logger::AppendPart(std::string& line, const std::u16string& kText) {
  line.append(platform::Utf16ToUtf8(kText));
}

void Logger::AppendPart(std::string& line, const HexValue& kValue) {
  line.append(kValue.prefix);
  AppendHexDigits(line, kValue.value, kValue.minDigits);
  line.append(kValue.suffix);
}

void Logger::AppendPart(std::string& line, const QuotedText& kText) {
  line.append(kText.quote);
  for (wchar_t character : kText.text) {
    const auto kCode = static_cast<char32_t>(character);
    if (kCode >= 0x20 && kCode <= 0x7E) {
      line.push_back(static_cast<char>(kCode));
    } else if (kCode > 0xFFFF && kCode <= 0x10FFFF) {
      // Beyond the 16-bit range: the two UTF-16 units, each escaped.
      const char32_t kOffset = kCode - 0x10000;
      AppendEscaped(line, 0xD800 + (kOffset >> 10));
      AppendEscaped(line, 0xDC00 + (kOffset & 0x3FF));
    } else {
      AppendEscaped(line, kCode);
    }
  }
  line.append(kText.quote);
}

void Logger::AppendPart(std::string& line, const std::vector<std::uint8_t>& kBytes) {
  for (size_t i = 0; i < kBytes.size(); ++i) {
    if (i != 0) line.push_back(' ');
    // Each byte becomes two upper-case digits, so {0x0A, 0xFF} gives "0A FF".
    AppendHexDigits(line, kBytes[i], 2);
  }
}

void Logger::WriteLine(SharedState& state, const std::string& kParts) {
  // The state's mutex keeps each line's writes together against other threads of this process;
  // O_APPEND keeps whole writes together across processes.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.fd < 0) return;
  std::string line = LinePrefix(state.pClock->WallNow(), platform::ProcessEnvironment::ProcessId(),
                                platform::ProcessEnvironment::ThreadId());
  line.append(kParts);
  line.push_back('\n');
  const char* pData = line.data();
  size_t left = line.size();
  // write may accept only part of the buffer, so the loop continues from where it stopped, and an
  // interrupted call is retried.
  while (left > 0) {
    const ssize_t kWritten = ::write(state.fd, pData, left);
    if (kWritten < 0) {
      if (errno == EINTR) continue;
      return;  // a failed write leaves the line incomplete; the next line is tried anew
    }
    pData += kWritten;
    left -= static_cast<size_t>(kWritten);
  }
}

}  // namespace services
