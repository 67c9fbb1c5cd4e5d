#pragma once

// Received request data written to the log: whatever a local program or web page sends
// must not be able to start a log line of its own or fill the log.

#include <QByteArray>
#include <QString>

class CLogSafeText {
 public:
  static constexpr int kMaxLength = 200;

  // Control characters and the backslash as "\xNN", line separators and invisible format
  // characters (direction overrides) as "\uNNNN"; cut to kMaxLength characters, with "..."
  // behind a text that was cut. An escape is never split.
  static QString escape(const QString& kText);
  // The same for raw bytes: anything but printable ASCII as "\xNN".
  static QString escape(const QByteArray& kBytes);
};
