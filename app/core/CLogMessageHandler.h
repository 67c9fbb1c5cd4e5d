#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>

// The process-wide Qt message handler: every message becomes one line appended to a daily
// log file in a private folder under the temporary folder, and is echoed to standard output.
class CLogMessageHandler {
 public:
  using Clock = std::function<QDateTime()>;

  static CLogMessageHandler& instance();

  void installLogMessageHandler();
  void uninstallLogMessageHandler();

  static void logMessageHandler(QtMsgType type, const QMessageLogContext& context,
                                const QString& message);

  // The daily log path of the display-control library, in the log folder (created here);
  // empty when the log folder cannot be used.
  static QString screenkeepLogFilePath();

  // The user's temporary folder, "/", and the program file's complete base name; empty when
  // the user has no usable temporary folder.
  static QString logFolder();
  // The log file of the day of kNow.
  static QString logFilePath(const QDateTime& kNow);
  // "[HH:mm:ss.zzz] ", a blank, the type's prefix, a blank and the message.
  static QString formatLine(QtMsgType type, const QTime& kTime, const QString& kMessage);
  // The file name without the part after the last dot ("tool.beta.exe" gives "tool.beta").
  static QString completeBaseName(const QString& kProgramFileName);

  // Test seams: where "now" comes from (null: the system clock) and the program file name
  // (empty: the running program's).
  static void setClock(Clock clock);
  static void setProgramFileName(const QString& kFileName);
  static QString programFileName();

 private:
  CLogMessageHandler() = default;
};
