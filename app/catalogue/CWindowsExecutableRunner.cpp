/*
 * Runs programs as child processes, either waiting for their exit code or detached, after giving
 * the file its owner's execute bit when it lacks it.
 */
#include "CWindowsExecutableRunner.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

bool CWindowsExecutableRunner::makeExecutable(const QString& program) {
  QFile file(program);
  if (!file.exists()) return false;
  const QFileDevice::Permissions kPermissions = file.permissions();
  if (kPermissions & QFileDevice::ExeOwner) return true;
  return file.setPermissions(kPermissions | QFileDevice::ExeOwner);
}

// Every failure maps to -1: a missing file, an execute bit that cannot be set, a failed start, or
// an abnormal exit such as a crash. Otherwise the program's own exit code is returned.
int CWindowsExecutableRunner::runAndWait(const QString& program, const QStringList& arguments) {
  if (!makeExecutable(program)) return -1;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setInputChannelMode(QProcess::ForwardedInputChannel);
  process.start(program, arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(-1)) return -1;
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

bool CWindowsExecutableRunner::runDetached(const QString& program, const QStringList& arguments) {
  if (!makeExecutable(program)) return false;
  // The detached child starts in the program's own folder, not in the caller's current folder.
  return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

bool CWindowsExecutableRunner::isAvailable() { return true; }

void CWindowsExecutableRunner::release() {}
