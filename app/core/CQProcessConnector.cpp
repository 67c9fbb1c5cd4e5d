/*
 * Starts external programs through QProcess: detached, blocking until exit, or under a time limit
 * while collecting standard output.
 */
#include "CQProcessConnector.h"

#include <QProcess>

bool CQProcessConnector::startDetached(const QString& program, const QStringList& arguments,
                                       const QString& workingDirectory) {
  return QProcess::startDetached(program, arguments, workingDirectory);
}

int CQProcessConnector::execute(const QString& program, const QStringList& arguments) {
  return QProcess::execute(program, arguments);
}

QString CQProcessConnector::runAndReadOutput(const QString& program, const QStringList& arguments,
                                             int timeout) {
  QProcess process;
  process.start(program, arguments, QIODevice::ReadWrite);
  // The result is not checked, so a start failure or a timeout still returns whatever output was
  // buffered, possibly empty.
  process.waitForFinished(timeout);
  return QString::fromUtf8(process.readAllStandardOutput());
}
