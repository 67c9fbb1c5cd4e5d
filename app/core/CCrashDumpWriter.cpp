/*
 * Installs a fatal-signal handler that writes a short text report and then ends the process by the
 * same signal. install() does every step that is not async-signal-safe in advance: it fixes the
 * folder and base name in static buffers, records the UTC offset, loads the unwinder and sets an
 * alternate stack for its own thread. The handler then only formats into stack buffers and makes
 * raw system calls. prepareThread gives other threads a stack of their own.
 */
#include "CCrashDumpWriter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <memory>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CLogMessageHandler.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr std::size_t kPathCapacity = 4096;

// Everything the handler needs, fixed at installation.
char gFolder[kPathCapacity];
char gBaseName[256];
long gUtcOffsetSeconds = 0;
// The alternate stack of the thread that calls install; prepareThread gives other threads one of
// the same size.
alignas(16) char gAlternateStack[64 * 1024];
std::atomic<bool> gInstalled{false};

// A thread's own alternate signal stack, given back when the thread ends.
struct ThreadAlternateStack {
  std::unique_ptr<char[]> memory;
  // The alternate stack is switched off before the member frees its memory, so a signal late in
  // the thread's exit does not run on freed memory.
  ~ThreadAlternateStack() {
    if (!memory) return;
    stack_t off {};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
  }
};
thread_local ThreadAlternateStack tAlternateStack;

QString gFolderText;

// Async-signal-safe text building into a fixed buffer.
struct Text {
  char data[kPathCapacity + 512];
  std::size_t length = 0;

  // Stops one byte short of the buffer so the text stays terminated; a longer text is cut, not
  // overrun.
  void add(const char* pText) {
    while (*pText != '\0' && length + 1 < sizeof(data)) data[length++] = *pText++;
    data[length] = '\0';
  }
  // Digits are built least significant first, padded with zeros up to width, then copied in
  // reverse: month 3 at width 2 gives "03", and 255 in base 16 gives "ff".
  void addNumber(unsigned long value, int width = 0, int base = 10) {
    char digits[32];
    int count = 0;
    do {
      const unsigned long kDigit = value % static_cast<unsigned long>(base);
      digits[count++] = static_cast<char>(kDigit < 10 ? '0' + kDigit : 'a' + kDigit - 10);
      value /= static_cast<unsigned long>(base);
    } while (value != 0 && count < 31);
    while (count < width && count < 31) digits[count++] = '0';
    while (count > 0 && length + 1 < sizeof(data)) data[length++] = digits[--count];
    data[length] = '\0';
  }
};

void writeText(int fd, const Text& kText) {
  std::size_t done = 0;
  while (done < kText.length) {
    const ssize_t kWritten = ::write(fd, kText.data + done, kText.length - done);
    if (kWritten <= 0) return;
    done += static_cast<std::size_t>(kWritten);
  }
}

// Local calendar time from seconds, without the time-zone lock of localtime.
void civilTime(long seconds, int* pYear, int* pMonth, int* pDay, int* pHour, int* pMinute, int* pSecond) {
  // The remainder is made non-negative, so one second before the epoch is day -1 at 23:59:59.
  long days = seconds / 86400;
  long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  *pHour = static_cast<int>(rest / 3600);
  *pMinute = static_cast<int>(rest % 3600 / 60);
  *pSecond = static_cast<int>(rest % 60);
  // Days are shifted to count from 1 March of year 0, so the leap day falls last in each 400-year
  // era; 0 seconds gives era 4, year of era 369, day of year 306, month index 10, and so 1 January
  // 1970.
  days += 719468;
  const long kEra = (days >= 0 ? days : days - 146096) / 146097;
  const long kDayOfEra = days - kEra * 146097;
  const long kYearOfEra = (kDayOfEra - kDayOfEra / 1460 + kDayOfEra / 36524 - kDayOfEra / 146096) / 365;
  const long kDayOfYear = kDayOfEra - (365 * kYearOfEra + kYearOfEra / 4 - kYearOfEra / 100);
  // The month index counts from March, 0 being March and 10 January, so January and February
  // belong to the following calendar year.
  const long kMonthIndex = (5 * kDayOfYear + 2) / 153;
  *pDay = static_cast<int>(kDayOfYear - (153 * kMonthIndex + 2) / 5 + 1);
  *pMonth = static_cast<int>(kMonthIndex < 10 ? kMonthIndex + 3 : kMonthIndex - 9);
  *pYear = static_cast<int>(kYearOfEra + kEra * 400 + (*pMonth <= 2 ? 1 : 0));
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
  }
}

void writeCrashDump(int signal, siginfo_t* pInfo, void*) {
  // Saved because the calls below may change errno under the interrupted code.
  const int kSavedErrno = errno;
  int year, month, day, hour, minute, second;
  civilTime(static_cast<long>(::time(nullptr)) + gUtcOffsetSeconds, &year, &month, &day, &hour,
            &minute, &second);

  ::mkdir(gFolder, 0700);
  Text path;
  path.add(gFolder);
  path.add("/");
  path.add(gBaseName);
  path.add("_");
  path.addNumber(static_cast<unsigned long>(year), 4);
  path.addNumber(static_cast<unsigned long>(month), 2);
  path.addNumber(static_cast<unsigned long>(day), 2);
  path.add("_");
  path.addNumber(static_cast<unsigned long>(hour), 2);
  path.addNumber(static_cast<unsigned long>(minute), 2);
  path.addNumber(static_cast<unsigned long>(second), 2);
  path.add(".dmp");

  // O_NOFOLLOW refuses a symbolic link at the report's name, and O_TRUNC replaces a report written
  // in the same second.
  const int kFd = ::open(path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (kFd >= 0) {
    Text head;
    head.add("signal ");
    head.addNumber(static_cast<unsigned long>(signal));
    head.add(" (");
    head.add(signalName(signal));
    head.add(")\ncode ");
    head.addNumber(static_cast<unsigned long>(pInfo != nullptr ? pInfo->si_code : 0));
    head.add("\naddress 0x");
    head.addNumber(reinterpret_cast<unsigned long>(pInfo != nullptr ? pInfo->si_addr : nullptr), 0, 16);
    head.add("\nprocess ");
    head.addNumber(static_cast<unsigned long>(::getpid()));
    head.add("\nbacktrace:\n");
    writeText(kFd, head);
    void* frames[128];
    // backtrace_symbols_fd writes the frames straight to the file without allocating, unlike
    // backtrace_symbols.
    const int kCount = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, kCount, kFd);
    ::close(kFd);
  }
  // End the process as the signal would have: default action, delivered when we return.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  errno = kSavedErrno;
}

}  // namespace

QString CCrashDumpWriter::dumpBaseName(const QString& kProgramFileName) {
  const QString kName = kProgramFileName.section(QLatin1Char('/'), -1);
  return kName.section(QLatin1Char('.'), 0, 0);
}

QString CCrashDumpWriter::dumpFolder() { return gFolderText; }

bool CCrashDumpWriter::install() {
  gFolderText = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  QDir().mkpath(gFolderText);
  const QByteArray kFolder = QFile::encodeName(gFolderText);
  const QByteArray kBase = QFile::encodeName(dumpBaseName(CLogMessageHandler::programFileName()));
  // The >= keeps room for the terminating NUL, which the copies below take along with the text.
  if (static_cast<std::size_t>(kFolder.size()) >= sizeof(gFolder) ||
      static_cast<std::size_t>(kBase.size()) >= sizeof(gBaseName)) {
    return false;
  }
  std::memcpy(gFolder, kFolder.constData(), static_cast<std::size_t>(kFolder.size()) + 1);
  std::memcpy(gBaseName, kBase.constData(), static_cast<std::size_t>(kBase.size()) + 1);

  const time_t kNow = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&kNow, &local);
  // Taken once, so every report uses the offset in force at install.
  gUtcOffsetSeconds = local.tm_gmtoff;

  // Loads the unwinder now; its first use may allocate, which a signal handler must not.
  void* frames[4];
  ::backtrace(frames, 4);

  // A stack overflow still leaves room to write the report.
  stack_t alternate {};
  alternate.ss_sp = gAlternateStack;
  alternate.ss_size = sizeof(gAlternateStack);
  ::sigaltstack(&alternate, nullptr);

  gInstalled = true;

  bool installed = true;
  for (const int kSignal : kSignals) {
    struct sigaction action {};
    action.sa_sigaction = &writeCrashDump;
    // SA_ONSTACK runs the handler on the alternate stack, and SA_RESETHAND restores the default
    // action on entry, so a second fault inside the handler ends the process at once.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    if (::sigaction(kSignal, &action, nullptr) != 0) installed = false;
  }
  return installed;
}

void CCrashDumpWriter::prepareThread() {
  if (!gInstalled || tAlternateStack.memory) return;
  // Allocated with nothrow; when memory or sigaltstack fails, the thread quietly goes without an
  // alternate stack.
  std::unique_ptr<char[]> memory(new (std::nothrow) char[sizeof(gAlternateStack)]);
  if (!memory) return;
  stack_t alternate {};
  alternate.ss_sp = memory.get();
  alternate.ss_size = sizeof(gAlternateStack);
  if (::sigaltstack(&alternate, nullptr) == 0) tAlternateStack.memory = std::move(memory);
}
