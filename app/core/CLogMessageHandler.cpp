/*
 * Implements the Qt message handler. Each message gets a timestamp and a type prefix, is echoed to
 * standard output, and is appended to a dated file in a per-user folder under the temporary
 * folder. The clock and program name are replaceable settings guarded by one mutex, and a second
 * mutex serialises the writes. A thread-local flag sends messages raised inside the handler to
 * standard output only. The folder is checked or created for every message, and the file is opened
 * and closed for each line.
 */
#include "CLogMessageHandler.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

#include "process/ProcessEnvironment.h"
#include "runtime/RuntimeDir.h"

namespace {

// These are function-local statics, built on first call, so they exist even for messages logged
// during static initialisation.
std::mutex& settingsMutex() {
  static std::mutex sMutex;
  return sMutex;
}
CLogMessageHandler::Clock& clockSlot() {
  static CLogMessageHandler::Clock sClock;
  return sClock;
}
QString& programNameSlot() {
  static QString sName;
  return sName;
}

// Set while this thread is inside the handler: a message that Qt emits from there goes to
// standard output only, so the handler never waits for its own lock.
thread_local bool tInsideHandler = false;

void writeToStandardOutput(const QString& kLine) {
  const QByteArray kBytes = kLine.toLocal8Bit() + '\n';
  std::fwrite(kBytes.constData(), 1, static_cast<size_t>(kBytes.size()), stdout);
  std::fflush(stdout);
}

// Writes until every byte is out and retries EINTR; it returns false on any other error or on a
// zero-byte write.
bool writeAll(int fd, const QByteArray& kBytes) {
  const char* pData = kBytes.constData();
  qsizetype left = kBytes.size();
  while (left > 0) {
    const ssize_t kWritten = ::write(fd, pData, static_cast<size_t>(left));
    if (kWritten < 0 && errno == EINTR) continue;
    if (kWritten <= 0) return false;
    pData += kWritten;
    left -= kWritten;
  }
  return true;
}

}  // namespace

CLogMessageHandler& CLogMessageHandler::instance() {
  static CLogMessageHandler sInstance;
  return sInstance;
}

void CLogMessageHandler::installLogMessageHandler() { qInstallMessageHandler(&logMessageHandler); }

// Passing nullptr restores Qt's default handler.
void CLogMessageHandler::uninstallLogMessageHandler() { qInstallMessageHandler(nullptr); }

void CLogMessageHandler::setClock(Clock clock) {
  std::lock_guard<std::mutex> lock(settingsMutex());
  clockSlot() = std::move(clock);
}

void CLogMessageHandler::setProgramFileName(const QString& kFileName) {
  std::lock_guard<std::mutex> lock(settingsMutex());
  programNameSlot() = kFileName;
}

QString CLogMessageHandler::programFileName() {
  {
    std::lock_guard<std::mutex> lock(settingsMutex());
    // The name is copied under the lock; the fallback below runs without it.
    if (!programNameSlot().isEmpty()) return programNameSlot();
  }
  // Known before the application object exists.
  static const QString kRunning = [] {
    // The executable link is resolved once. readlink does not terminate the string, so the
    // returned length bounds it; on failure the fixed fallback name is used.
    char path[4096];
    const ssize_t kLength = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (kLength <= 0) return QStringLiteral("Orbiscope");
    return QFileInfo(QString::fromLocal8Bit(path, static_cast<qsizetype>(kLength))).fileName();
  }();
  return kRunning;
}

QString CLogMessageHandler::completeBaseName(const QString& kProgramFileName) {
  return QFileInfo(kProgramFileName).completeBaseName();
}

QString CLogMessageHandler::logFolder() {
  const std::string kTemp = platform::ProcessEnvironment::TempFolder();
  if (kTemp.empty()) return QString();
  // For example, a temporary folder "/tmp/u" and program "tool.beta.exe" give "/tmp/u/tool.beta".
  return QFile::decodeName(kTemp.c_str()) + QLatin1Char('/') + completeBaseName(programFileName());
}

QString CLogMessageHandler::logFilePath(const QDateTime& kNow) {
  // There is no separator between the parts: the yyyy-MM-dd date, then the base name, then
  // "Log.txt", so "tool" gives "<date>toolLog.txt".
  return logFolder() + QLatin1Char('/') + kNow.date().toString(QStringLiteral("yyyy-MM-dd")) +
         completeBaseName(programFileName()) + QStringLiteral("Log.txt");
}

QString CLogMessageHandler::formatLine(QtMsgType type, const QTime& kTime, const QString& kMessage) {
  const QString kTimeText =
      QStringLiteral("[") + kTime.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("] ");
  QString prefix;
  switch (type) {
    case QtDebugMsg: prefix = QStringLiteral("D:"); break;
    case QtWarningMsg: prefix = QStringLiteral("W:"); break;
    case QtCriticalMsg: prefix = QStringLiteral("C:"); break;
    case QtFatalMsg: prefix = QStringLiteral("F:"); break;
    case QtInfoMsg: prefix = QStringLiteral("I:"); break;
  }
  // One substitution pass, so a "%1" in the message stays as it is.
  return QStringLiteral("%1 %2 %3").arg(kTimeText, prefix, kMessage);
}

namespace {

// The log folder, created private to this user when missing; empty when it cannot be used
// (a symbolic link, another user's folder, or one that cannot be made).
QString privateLogFolder() {
  const QString kFolder = CLogMessageHandler::logFolder();
  if (kFolder.isEmpty()) return QString();
  std::string error;
  // A folder that EnsureFolder refuses or cannot make yields empty, and its error text is dropped.
  if (!platform::RuntimeDir::EnsureFolder(QFile::encodeName(kFolder).toStdString(), &error)) {
    return QString();
  }
  return kFolder;
}

}  // namespace

void CLogMessageHandler::logMessageHandler(QtMsgType type, const QMessageLogContext&,
                                           const QString& message) {
  // The clock is copied under the settings lock and then called without it, so a concurrent
  // setClock cannot swap it mid-call.
  Clock clock;
  {
    std::lock_guard<std::mutex> lock(settingsMutex());
    clock = clockSlot();
  }
  // A re-entrant message uses the system time and skips the clock, the file and sMutex, which this
  // thread already holds.
  if (tInsideHandler) {
    writeToStandardOutput(formatLine(type, QTime::currentTime(), message));
    return;
  }
  tInsideHandler = true;
  // Keeps echo and file lines from different threads from interleaving.
  static std::mutex sMutex;
  {
    std::lock_guard<std::mutex> lock(sMutex);
    const QDateTime kNow = clock ? clock() : QDateTime::currentDateTime();
    const QString kLine = formatLine(type, kNow.time(), message);
    const QString kFolder = privateLogFolder();
    writeToStandardOutput(kLine);
    if (!kFolder.isEmpty()) {
      const QByteArray kPath = QFile::encodeName(logFilePath(kNow));
      // O_NOFOLLOW refuses a symbolic link at the path, and O_APPEND keeps each line whole at the
      // end. Mode 0600 applies only on creation. A failed open drops the file copy silently.
      const int kFd = ::open(kPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (kFd >= 0) {
        // The file gets UTF-8 with "\r\n", while standard output gets local 8-bit text with '\n'.
        writeAll(kFd, kLine.toUtf8() + "\r\n");
        ::close(kFd);
      }
    }
  }
  tInsideHandler = false;
}

QString CLogMessageHandler::screenkeepLogFilePath() {
  const QString kFolder = privateLogFolder();
  if (kFolder.isEmpty()) return QString();
  // The result is "<folder>/Screenkeep-<yyyy-MM-dd>.log" for today's local date.
  return QStringLiteral("%1/%2").arg(
      kFolder, QStringLiteral("Screenkeep-%1.log")
                       .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}
