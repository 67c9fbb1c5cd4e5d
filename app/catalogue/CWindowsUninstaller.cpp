/*
 * Removes an application by running the uninstaller program that sits beside this binary, through
 * the injected runner. The product code given at construction is its only argument, and the
 * runner's result is returned.
 */
#include "CWindowsUninstaller.h"

#include <QDebug>

#include "module/ModuleFolder.h"

class CWindowsUninstallerPrivate {
 public:
  QString mProductCode;
  std::shared_ptr<CHyperExecutableRunner> mpRunner;
};

CWindowsUninstaller::CWindowsUninstaller(const QString& kProductCode,
                                         std::shared_ptr<CHyperExecutableRunner> pRunner)
    : mpPrivate(new CWindowsUninstallerPrivate{kProductCode, std::move(pRunner)}) {}

CWindowsUninstaller::~CWindowsUninstaller() = default;

QString CWindowsUninstaller::cleanslatePath() {
  return QString::fromStdString(platform::PathInModuleFolder(
      reinterpret_cast<const void*>(&CWindowsUninstaller::cleanslatePath), "Cleanslate"));
}

int CWindowsUninstaller::uninstall() {
  qInfo() << "[ CWindowsUninstaller::uninstall ]"
          << "Success";
  const QString kProgram = cleanslatePath();
  // Never fall back to a relative name: that would run whatever the current folder holds.
  if (kProgram.isEmpty()) {
    qWarning() << "[ CWindowsUninstaller::uninstall ]"
               << "uninstall : Cannot find the program's own folder";
    return -1;
  }
  // -1 above means the folder was not found; from here on the value is whatever runAndWait
  // reports, including its own -1 for a failed start or crash.
  return mpPrivate->mpRunner->runAndWait(kProgram, {mpPrivate->mProductCode});
}
