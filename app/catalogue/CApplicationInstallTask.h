#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "CHyperThreadTask.h"

class CApplicationInstallTaskPrivate;
class CHyperExecutableRunner;
class CHyperSignatureVerifier;
class CQFileConnector;

// Runs a downloaded installer once its signature has verified, waits for it, then removes
// the installer and its signature. An installer that fails the check is never started.
class CApplicationInstallTask : public CHyperThreadTask {
  Q_OBJECT
 public:
  CApplicationInstallTask(const int& kApplicationIndex, std::shared_ptr<CQFileConnector> pInstallerFile,
                          std::shared_ptr<CHyperExecutableRunner> pRunner,
                          std::shared_ptr<CHyperSignatureVerifier> pVerifier, const QString& kInstallerPath,
                          const QStringList& kArguments);
  ~CApplicationInstallTask() override;

  void runTask() override;

 signals:
  void installFinished(int kApplicationIndex, int kResult);

 private:
  std::unique_ptr<CApplicationInstallTaskPrivate> mpPrivate;
};
