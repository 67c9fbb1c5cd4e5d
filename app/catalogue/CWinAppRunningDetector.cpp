/*
 * Answers, for each name already in a caller's hash, whether a process with that executable file
 * name is running. It asks the platform process list once for the bare name and once with ".exe"
 * appended.
 */
#include "CWinAppRunningDetector.h"

#include <QStringList>

#include "process/ProcessList.h"

class CWinAppRunningDetectorPrivate {};

CWinAppRunningDetector::CWinAppRunningDetector() : mpPrivate(new CWinAppRunningDetectorPrivate) {}

CWinAppRunningDetector::~CWinAppRunningDetector() = default;

void CWinAppRunningDetector::checkRunning(QHash<QString, bool>& names) {
  // The keys are copied first, so writing through operator[] never touches the container being
  // iterated. Each key already exists, so every value is overwritten and no entry is added.
  const QStringList kKeys = names.keys();
  for (const QString& kName : kKeys) names[kName] = isProcessRunning(kName.toStdWString());
}

bool CWinAppRunningDetector::isProcessRunning(const std::wstring& name) {
  const std::string kName = QString::fromStdWString(name).toStdString();
  // An empty name or one with a folder can never be an executable's file name.
  if (kName.empty() || kName.find('/') != std::string::npos) return false;
  return platform::ProcessList::IsRunning(kName) || platform::ProcessList::IsRunning(kName + ".exe");
}
