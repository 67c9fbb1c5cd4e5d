/*
 * Collects Qt messages into one mutex-guarded list that all instances share: constructing clears
 * the list and installs the handler, and destroying puts back the handler that was there before.
 */
#include "LogCapture.h"

namespace {
std::mutex gMutex;
QStringList gLines;
}  // namespace

LogCapture::LogCapture() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.clear();
  }
  // The static handler only appends and never calls mPrevious, so captured messages are not
  // printed while a capture lives.
  mPrevious = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() { qInstallMessageHandler(mPrevious); }

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& kMessage) {
  std::lock_guard<std::mutex> lock(gMutex);
  gLines << kMessage;
}

QStringList LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(gMutex);
  return gLines;
}

bool LogCapture::contains(const QString& kText) const {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const QString& kLine : gLines) {
    if (kLine.contains(kText)) return true;
  }
  return false;
}
