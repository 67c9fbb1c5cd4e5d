/*
 * Public face of the self-update. The constructor stores the injected collaborators in the private
 * object and wires their signals to the private object's handlers. checkUpdate runs the fetch on a
 * pool thread and hands its result, through a promise and a watcher, to handleFetchFinished on the
 * GUI thread. installUpdate needs the InstallUpdate or ForceUpdate status that a check sets; it
 * then queues the installer download. From there the private object carries the work through the
 * signature, the start and the quit. Status reaches QML through statusChanged and download
 * progress through progressChanged.
 */
#include "CSoftwareUpdateManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPromise>
#include <QVersionNumber>
#include <utility>

#include "CBlockingPoolWork.h"
#include "CDownloadManager.h"
#include "CDownloadTask.h"
#include "CQApplicationConnector.h"
#include "CQTemporaryDirConnector.h"
#include "CQTimerConnector.h"
#include "CSoftwareUpdateDataFetcher.h"
#include "CSoftwareUpdateEnum.h"
#include "CSoftwareUpdateManagerPrivate.h"
#include "OrbisVersion.h"

namespace {

// The version the update check compares with is the application's; on this platform no
// resource of the program sets it, so the build's own version does.
void setBuildVersion() {
  // A version that is already set is kept; only an empty one is filled from the build.
  if (QCoreApplication::applicationVersion().isEmpty())
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBIS_VERSION));
}

}  // namespace

// Registered to run when the application object is constructed, so applicationVersion is set
// before any check reads it.
Q_COREAPP_STARTUP_FUNCTION(setBuildVersion)

CSoftwareUpdateManager::CSoftwareUpdateManager(std::shared_ptr<CSoftwareUpdateDataFetcher> pFetcher,
                                               std::shared_ptr<CHyperExecutableRunner> pRunner,
                                               std::shared_ptr<CQApplicationConnector> pApplication,
                                               std::shared_ptr<CDownloadManager> pDownloads,
                                               std::shared_ptr<CQFileConnector> pInstallerFile,
                                               std::shared_ptr<CQTemporaryDirConnector> pTempDir,
                                               std::shared_ptr<CQTimerConnector> pStartTimer,
                                               std::shared_ptr<CApplicationInstallArgumentsFactory> pArguments,
                                               std::shared_ptr<CHyperSignatureVerifier> pVerifier,
                                               QObject* pParent)
    : QObject(pParent), mpPrivate(new CSoftwareUpdateManagerPrivate(this)) {
  auto* d = mpPrivate;
  d->mpFetcher = std::move(pFetcher);
  d->mpRunner = std::move(pRunner);
  d->mpApplication = std::move(pApplication);
  d->mpDownloads = std::move(pDownloads);
  d->mpInstallerFile = std::move(pInstallerFile);
  d->mpTempDir = std::move(pTempDir);
  d->mpStartTimer = std::move(pStartTimer);
  d->mpArguments = std::move(pArguments);
  d->mpVerifier = std::move(pVerifier);
  d->mQuit = [] { QCoreApplication::quit(); };
  // The event deadline is created here, not injected. It is single shot because each post of the
  // event gets one wait.
  d->mpEventDeadline = std::make_shared<CQTimerConnector>();
  d->mpEventDeadline->setSingleShot(true);
  connect(d->mpEventDeadline.get(), &CQTimerConnector::timeout, d,
          &CSoftwareUpdateManagerPrivate::handleUpdatedEventWaitOver);
  // The receiver is the private object, which owns the handlers.
  connect(d->mpDownloads.get(), &CDownloadManager::taskFinished, d,
          &CSoftwareUpdateManagerPrivate::handleDownloadTaskFinished);
  connect(d->mpDownloads.get(), &CDownloadManager::taskProgress, d,
          &CSoftwareUpdateManagerPrivate::handleDownloadTaskProgress);
  connect(d->mpStartTimer.get(), &CQTimerConnector::timeout, d,
          &CSoftwareUpdateManagerPrivate::startInstallerAndQuit);
  // A future with no result counts as a failed fetch, as does a result of false.
  connect(&d->mFetchWatcher, &QFutureWatcher<bool>::finished, d,
          [d] {
            const QFuture<bool> kFuture = d->mFetchWatcher.future();
            d->handleFetchFinished(kFuture.resultCount() > 0 && kFuture.result());
          });
  // Single shot: the start timer fires once for each verified download.
  d->mpStartTimer->setSingleShot(true);
}

CSoftwareUpdateManager::~CSoftwareUpdateManager() {
  // A fetch still running holds its own reference to the fetcher; its end reaches no one.
  mpPrivate->mFetchWatcher.disconnect();
  // The private object has no parent, so it must be deleted here; its watcher and its connections
  // go with it.
  delete mpPrivate;
}

void CSoftwareUpdateManager::setQuitFunction(std::function<void()> quit) { mpPrivate->mQuit = std::move(quit); }

void CSoftwareUpdateManager::setUpdatedEventWaitMsec(int kMilliseconds) {
  mpPrivate->mUpdatedEventWaitMsec = kMilliseconds;
}

void CSoftwareUpdateManager::setRemoteInfo(std::shared_ptr<CRemoteInfo> pRemoteInfo) {
  mpPrivate->mpFetcher->setRemoteInfo(std::move(pRemoteInfo));
}

void CSoftwareUpdateManager::checkUpdate() {
  auto* d = mpPrivate;
  // A second call while a fetch runs is dropped. mChecking is cleared only in handleFetchFinished.
  if (d->mChecking) return;
  // A check now would leave the download's end to a status it no longer knows.
  if (d->mStatus == CSoftwareUpdateEnum::Downloading || d->mStatus == CSoftwareUpdateEnum::Installing) {
    qWarning() << "[ CSoftwareUpdateManager::checkUpdate ]" << "checkUpdate : Ignored while updating:" << d->mStatus;
    return;
  }
  d->mChecking = true;
  // Used only for the log. handleFetchFinished reads the version again when it compares.
  const QVersionNumber kCurrent = QVersionNumber::fromString(d->mpApplication->applicationVersion());
  qInfo() << "[ CSoftwareUpdateManager::checkUpdate ]" << "current:" << kCurrent;
  d->setStatus(CSoftwareUpdateEnum::Checking);

  // The promise sits in a shared pointer so that the pool work keeps it alive after this function
  // returns.
  auto pPromise = std::make_shared<QPromise<bool>>();
  d->mFetchWatcher.setFuture(pPromise->future());
  pPromise->start();
  // Copied so that the work holds its own reference to the fetcher, which the destructor relies
  // on.
  std::shared_ptr<CSoftwareUpdateDataFetcher> pFetcher = d->mpFetcher;
  // Never dropped, and with a pool thread of its own while it waits on the server.
  CBlockingPoolWork::run([pPromise, pFetcher] {
    // fetchData runs off the GUI thread. Its outcome travels only through the promise, and the
    // texts are read after the watcher reports finished.
    pPromise->addResult(pFetcher->fetchData());
    pPromise->finish();
  });
}

int CSoftwareUpdateManager::getStatus() { return mpPrivate->mStatus; }

void CSoftwareUpdateManager::installUpdate() {
  auto* d = mpPrivate;
  // Only the states a check ends in allow a download. Any other call is logged and leaves the
  // status unchanged.
  if (d->mStatus != CSoftwareUpdateEnum::InstallUpdate && d->mStatus != CSoftwareUpdateEnum::ForceUpdate) {
    qWarning() << "[ CSoftwareUpdateManager::installUpdate ]" << "installUpdate : Invalid status:" << d->mStatus;
    return;
  }
  // Checked before the status moves to Downloading, so a missing directory leaves the status as it
  // was.
  if (!d->mpTempDir->isValid()) {
    qWarning() << "[ CSoftwareUpdateManager::installUpdate ]" << "installUpdate : Cannot create temporary directory";
    return;
  }
  // The installer must outlive the program that starts it.
  d->mpTempDir->setAutoRemove(false);
  const QString kDir = d->mpTempDir->path();
  d->mDownloadProgress = 0.0;
  d->setStatus(CSoftwareUpdateEnum::Downloading);

  // Recomputed from the versions now. With current 1.2.0 and forceUpdateVersion 1.3.0 the forced
  // file address is taken; otherwise downloadUrl is used.
  const bool kForced = d->isCurrentBelowForce();
  const QString kUrl = kForced ? d->mpFetcher->getForceUpdateFileUrl() : d->mpFetcher->getDownloadUrl();
  const QString kName = CSoftwareUpdateManagerPrivate::installerFileName(kUrl);
  // A refused name or a failed open returns the status to InstallUpdate, so the user can try
  // again.
  if (kName.isEmpty()) {
    qWarning() << "[ CSoftwareUpdateManager::installUpdate ]" << "installUpdate : No usable file name in:" << kUrl;
    d->setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  d->mpInstallerFile->setFileName(kDir + QLatin1Char('/') + kName);
  if (!d->mpInstallerFile->openWriteOnly()) {
    qWarning() << "[ CSoftwareUpdateManager::installUpdate ]" << "installUpdate : Cannot open temporary download file";
    d->setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  qInfo() << "[ CSoftwareUpdateManager::installUpdate ]" << "installUpdate : installerUrl:" << kUrl;
  // Kept for the signature download, whose address is this one with .sig added to the path.
  d->mInstallerUrl = kUrl;
  // The stage is set before the task is queued. Progress and finish reports for index 0 are then
  // read as the installer's.
  d->mStage = CSoftwareUpdateManagerPrivate::Stage::Installer;
  d->mpDownloads->addDownloadTask(std::make_shared<CDownloadTask>(kUrl, d->mpInstallerFile, kDownloadIndex));
}

void CSoftwareUpdateManager::resetStatus() {
  // Only IsLatestVersion goes back to Check; other states, such as a pending update, stay as they
  // are.
  if (mpPrivate->mStatus == CSoftwareUpdateEnum::IsLatestVersion) mpPrivate->setStatus(CSoftwareUpdateEnum::Check);
}

void CSoftwareUpdateManager::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pAnalytics) {
  mpPrivate->mpAnalytics = std::move(pAnalytics);
}

void CSoftwareUpdateManager::stopDownload() {
  qInfo() << "[ CSoftwareUpdateManager::stopDownload ]" << "stopDownload";
  auto* d = mpPrivate;
  d->mpDownloads->stopAll();
  if (d->mSignatureQueued) {
    // Between the installer's end and the signature's start nothing runs that stopAll reaches.
    d->mSignatureQueued = false;
    d->mStage = CSoftwareUpdateManagerPrivate::Stage::None;
    d->setStatus(CSoftwareUpdateEnum::InstallUpdate);
  }
}

double CSoftwareUpdateManager::getDownloadProgress() { return mpPrivate->mDownloadProgress; }
