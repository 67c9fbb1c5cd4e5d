#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

// Collects every Qt message of the process while it lives (from any thread).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  QStringList lines() const;
  bool contains(const QString& kText) const;

 private:
  static void handler(QtMsgType type, const QMessageLogContext& kContext, const QString& kMessage);
  QtMessageHandler mPrevious;
};
