#pragma once

#include <QString>
#include <QStringList>

// The program and switches with which an application's installer runs.
class CApplicationInstallArgumentsFactory {
 public:
  virtual ~CApplicationInstallArgumentsFactory() = default;
  // By the entry's installed-version state: none for a first install (the installer shows
  // its own dialogs), "/VERYSILENT" for an update.
  virtual QStringList getInstallArguments(const int& status, const QString& installerPath);
  virtual QStringList getSilentInstallArguments(const QString& installerPath);
  virtual QString getInstallerPath(const int& status, const QString& installerPath);
  virtual QString getInstallerFilePath(const QString& path);
};
