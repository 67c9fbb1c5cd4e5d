/*
 * Runs one downloaded installer on a pool thread and reports the outcome. The constructor stores
 * the entry index, the file handle, the runner, the verifier, the program path and the switches in
 * a private object. runTask verifies the path and runs the installer and waits only if the check
 * passes. It then closes and deletes the installer and its signature file and emits
 * installFinished with the index and the result.
 */
#include "CApplicationInstallTask.h"

#include <QDebug>
#include <QFile>

#include "CEd25519SignatureVerifier.h"
#include "CHyperExecutableRunner.h"
#include "CHyperSignatureVerifier.h"
#include "CQFileConnector.h"

class CApplicationInstallTaskPrivate {
 public:
  int mApplicationIndex = -1;
  std::shared_ptr<CQFileConnector> mpInstallerFile;
  std::shared_ptr<CHyperExecutableRunner> mpRunner;
  std::shared_ptr<CHyperSignatureVerifier> mpVerifier;
  QString mInstallerPath;
  QStringList mArguments;
  bool mRemoveInstaller = true;
};

CApplicationInstallTask::CApplicationInstallTask(const int& kApplicationIndex,
                                                 std::shared_ptr<CQFileConnector> pInstallerFile,
                                                 std::shared_ptr<CHyperExecutableRunner> pRunner,
                                                 std::shared_ptr<CHyperSignatureVerifier> pVerifier,
                                                 const QString& kInstallerPath, const QStringList& kArguments)
    : mpPrivate(new CApplicationInstallTaskPrivate) {
  mpPrivate->mApplicationIndex = kApplicationIndex;
  mpPrivate->mpInstallerFile = std::move(pInstallerFile);
  mpPrivate->mpRunner = std::move(pRunner);
  mpPrivate->mpVerifier = std::move(pVerifier);
  mpPrivate->mInstallerPath = kInstallerPath;
  mpPrivate->mArguments = kArguments;
}

CApplicationInstallTask::~CApplicationInstallTask() = default;

void CApplicationInstallTask::runTask() {
  CApplicationInstallTaskPrivate* d = mpPrivate.get();
  // -1 stays the result when the verifier is missing or rejects the file, so the receiver sees a
  // non-zero result even though no installer ran.
  int result = -1;
  if (!d->mpVerifier || !d->mpVerifier->verify(d->mInstallerPath)) {
    qWarning() << "[ CApplicationInstallTask::runTask ]"
               << "runTask : Installer not signed by the maker, not started:" << d->mInstallerPath;
  } else {
    result = d->mpRunner->runAndWait(d->mInstallerPath, d->mArguments);
  }
  // Cleanup runs whether or not the installer ran. The file is closed first so that remove can
  // delete it.
  if (d->mRemoveInstaller) {
    d->mpInstallerFile->close();
    if (!d->mpInstallerFile->remove()) {
      qWarning() << "[ CApplicationInstallTask::runTask ]"
                 << "runTask : Cannot remove file:" << d->mpInstallerFile->fileName();
    }
    // The signature path is derived from the installer's file name by the same rule the manager
    // used when it stored the downloaded signature.
    const QString kSignature = CEd25519SignatureVerifier::signaturePath(d->mpInstallerFile->fileName());
    if (QFile::exists(kSignature) && !QFile::remove(kSignature)) {
      qWarning() << "[ CApplicationInstallTask::runTask ]"
                 << "runTask : Cannot remove file:" << kSignature;
    }
  }
  // Emitted in every case, so the manager's result handler also runs for an installer that was
  // refused.
  emit installFinished(d->mApplicationIndex, result);
}
