/*
 * Carries the update forward after the public calls. It turns the fetched versions into a status,
 * then follows the single download index through the installer and then its signature. It verifies
 * the installer and starts it after a delay. It quits once the installer runs and the usage
 * event's post has ended. Stage says what index 0 carries, mSignatureQueued bridges the queued
 * signature start, and the attempt counter with the three flags gates a single quit. Every status
 * change goes through setStatus, which signals through the public object.
 */
#include "CSoftwareUpdateManagerPrivate.h"

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVersionNumber>

#include "CDownloadManager.h"
#include "CDownloadTask.h"
#include "CGoogleAnalyticsEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CQApplicationConnector.h"
#include "CQTimerConnector.h"
#include "CSoftwareUpdateDataFetcher.h"
#include "CSoftwareUpdateEnum.h"
#include "CSoftwareUpdateManager.h"
#include "catalogue/CApplicationInstallArgumentsFactory.h"
#include "catalogue/CEd25519SignatureVerifier.h"
#include "catalogue/CHyperExecutableRunner.h"
#include "catalogue/CHyperSignatureVerifier.h"

CSoftwareUpdateManagerPrivate::CSoftwareUpdateManagerPrivate(CSoftwareUpdateManager* pPublic)
    : QObject(nullptr),
      mpPublic(pPublic),
      mUpdatedEventWaitMsec(CSoftwareUpdateManager::kUpdatedEventWaitMsec),
      mStatus(CSoftwareUpdateEnum::Check) {}

// Emits even when the status is unchanged, so listeners can see statusChanged repeated.
void CSoftwareUpdateManagerPrivate::setStatus(int kStatus) {
  mStatus = kStatus;
  emit mpPublic->statusChanged();
}

// An empty or unparsable forceUpdateVersion gives a null version. A parsed current version
// compares above it and an unparsable one equal, so neither is forced.
bool CSoftwareUpdateManagerPrivate::isCurrentBelowForce() {
  const QVersionNumber kCurrent = QVersionNumber::fromString(mpApplication->applicationVersion());
  const QVersionNumber kForce = QVersionNumber::fromString(mpFetcher->getForceUpdateVersion());
  return QVersionNumber::compare(kCurrent, kForce) < 0;
}

void CSoftwareUpdateManagerPrivate::handleFetchFinished(bool kSuccess) {
  mChecking = false;
  // A failed fetch returns to Check rather than to an error state, and the fetcher keeps its
  // earlier texts.
  if (!kSuccess) {
    qWarning() << "[ CSoftwareUpdateManager::checkUpdate ]"
               << "checkUpdate : Fetch software update data failed";
    setStatus(CSoftwareUpdateEnum::Check);
    return;
  }
  const QVersionNumber kCurrent = QVersionNumber::fromString(mpApplication->applicationVersion());
  const QVersionNumber kLatest = QVersionNumber::fromString(mpFetcher->getLatestVersion());
  const QVersionNumber kForce = QVersionNumber::fromString(mpFetcher->getForceUpdateVersion());
  qInfo() << "[ CSoftwareUpdateManager::checkUpdate ]" << "checkUpdate : latest:" << kLatest;
  qInfo() << "[ CSoftwareUpdateManager::checkUpdate ]" << "checkUpdate : forceUpdateVersion:" << kForce;
  // The forced update wins over the latest one. With current 1.2, force 1.3 and latest 2.0 the
  // status is ForceUpdate. With force empty and latest 2.0 it is InstallUpdate. With latest 1.2 or
  // empty it is IsLatestVersion.
  if (QVersionNumber::compare(kCurrent, kForce) < 0) {
    setStatus(CSoftwareUpdateEnum::ForceUpdate);
  } else if (QVersionNumber::compare(kLatest, kCurrent) > 0) {
    setStatus(CSoftwareUpdateEnum::InstallUpdate);
  } else {
    setStatus(CSoftwareUpdateEnum::IsLatestVersion);
  }
}

QString CSoftwareUpdateManagerPrivate::installerFileName(const QString& kUrl) {
  const QUrl kAddress(kUrl);
  if (!kAddress.isValid()) return {};
  // Decoded only after the split, so that an encoded separator stays inside the segment and
  // is refused below rather than moving the file into another folder.
  const QString kSegment = kAddress.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
  // Example: a last segment setup%2F..%2Fx.exe decodes to setup/../x.exe and is refused for its
  // slash. Setup%201.exe decodes to Setup 1.exe and is accepted.
  const QString kName = QUrl::fromPercentEncoding(kSegment.toUtf8());
  // True for . and .., which would name the folder or its parent. It is also true for an empty
  // name.
  const bool kOnlyDots = kName.count(QLatin1Char('.')) == kName.size();
  if (kName.isEmpty() || kOnlyDots || kName.contains(QLatin1Char('/')) || kName.contains(QLatin1Char('\\')))
    return {};
  return kName;
}

void CSoftwareUpdateManagerPrivate::handleDownloadTaskProgress(int kIndex, double kProgress) {
  // Reports for other indexes, or during the signature download, leave the bar alone, so the bar
  // shows only the installer.
  if (kIndex != CSoftwareUpdateManager::kDownloadIndex || mStage != Stage::Installer) return;
  mDownloadProgress = kProgress;
  emit mpPublic->progressChanged();
}

void CSoftwareUpdateManagerPrivate::handleDownloadTaskFinished(int kIndex, bool kSuccess,
                                                               std::shared_ptr<CQFileConnector>) {
  if (kIndex != CSoftwareUpdateManager::kDownloadIndex) {
    qWarning() << "[ CSoftwareUpdateManagerPrivate::handleDownloadTaskFinished ]"
               << "handleDownloadTaskFinished : kIndex!=kDownloadIndex";
    return;
  }
  const Stage kStage = mStage;
  // A report while no stage is under way, as after stopDownload cleared a queued signature, is
  // ignored.
  if (kStage == Stage::None) return;
  if (!kSuccess) {
    // A failed download of either file ends the update and returns the status to InstallUpdate for
    // another try.
    mStage = Stage::None;
    qWarning() << "[ CSoftwareUpdateManagerPrivate::handleDownloadTaskFinished ]"
               << (kStage == Stage::Installer ? "handleDownloadTaskFinished : It's not successful"
                                              : "handleDownloadTaskFinished : No signature for the installer");
    setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  if (kStage == Stage::Installer) {
    // A short download can end between two progress polls; the bar still ends full.
    mDownloadProgress = 1.0;
    emit mpPublic->progressChanged();
    // The stage moves to Signature now, so the next successful report for index 0 is read as the
    // signature's.
    mStage = Stage::Signature;
    mSignatureQueued = true;
    // The download manager forgets a finished index only after this report; the signature
    // takes the same index, so it starts once the report is through.
    QMetaObject::invokeMethod(this, &CSoftwareUpdateManagerPrivate::startSignatureDownload,
                              Qt::QueuedConnection);
    return;
  }
  // The signature has arrived. Verification runs on the path that the arguments factory gives for
  // the downloaded file.
  mStage = Stage::None;
  const QString kProgram = mpArguments->getInstallerFilePath(mpInstallerFile->fileName());
  // A missing verifier counts as a failed verification.
  if (!mpVerifier || !mpVerifier->verify(kProgram)) {
    qWarning() << "[ CSoftwareUpdateManagerPrivate::handleDownloadTaskFinished ]"
               << "handleDownloadTaskFinished : The installer's signature does not verify:" << kProgram;
    setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  setStatus(CSoftwareUpdateEnum::Installing);
  // Posted now, so that it has the start delay to leave before the program ends.
  postUpdatedEvent();
  // The start itself waits kStartDelayMsec, and startInstallerAndQuit verifies the file again at
  // that point.
  mpStartTimer->start(CSoftwareUpdateManager::kStartDelayMsec);
}

void CSoftwareUpdateManagerPrivate::postUpdatedEvent() {
  // Example: a retry after a refused start posts attempt 2. A late callback from attempt 1
  // compares unequal and is dropped.
  const int kAttempt = ++mUpdatedEventAttempt;
  mUpdatedEventEnded = false;
  // Reset so that the quit needs this attempt's installer start, not an earlier one.
  mInstallerStarted = false;
  if (!mpAnalytics) {
    // Without an analytics manager there is nothing to wait for, so no deadline is started.
    mUpdatedEventEnded = true;
    return;
  }
  mpEventDeadline->start(mUpdatedEventWaitMsec);
  // The QPointer lets a callback that arrives after this object is deleted return without touching
  // it.
  QPointer<CSoftwareUpdateManagerPrivate> pThis(this);
  mpAnalytics->postEventAndNotify(CGoogleAnalyticsEnum::OrbisUpdate, {}, [pThis, kAttempt] {
    if (!pThis || pThis->mUpdatedEventAttempt != kAttempt) return;
    pThis->mUpdatedEventEnded = true;
    pThis->quitWhenReady();
  });
}

void CSoftwareUpdateManagerPrivate::handleUpdatedEventWaitOver() {
  if (mUpdatedEventEnded) return;
  qWarning() << "[ CSoftwareUpdateManagerPrivate::handleUpdatedEventWaitOver ]"
             << "handleUpdatedEventWaitOver : The update event was not posted in time";
  mUpdatedEventEnded = true;
  quitWhenReady();
}

void CSoftwareUpdateManagerPrivate::quitWhenReady() {
  // mQuitRequested lets only one quit through. The deadline is stopped below, and a late callback
  // is refused here.
  if (!mInstallerStarted || !mUpdatedEventEnded || mQuitRequested) return;
  mQuitRequested = true;
  mpEventDeadline->stop();
  // An empty quit function is skipped, yet mQuitRequested stays set.
  if (mQuit) mQuit();
}

void CSoftwareUpdateManagerPrivate::startSignatureDownload() {
  // stopDownload clears the flag while the start is queued, which cancels this start.
  if (!mSignatureQueued) return;
  mSignatureQueued = false;
  QUrl signatureUrl(mInstallerUrl);
  // Only the path gets .sig; any query or fragment of the installer address stays as it was.
  signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
  auto pSignatureFile = std::make_shared<CQFileConnector>();
  // The signature file is a new connector rather than an injected one. Its name comes from the
  // verifier's path rule applied to the installer's file name.
  pSignatureFile->setFileName(CEd25519SignatureVerifier::signaturePath(mpInstallerFile->fileName()));
  if (!pSignatureFile->openWriteOnly()) {
    mStage = Stage::None;
    qWarning() << "[ CSoftwareUpdateManagerPrivate::startSignatureDownload ]"
               << "startSignatureDownload : Cannot open signature file" << pSignatureFile->fileName();
    setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  mpDownloads->addDownloadTask(
      std::make_shared<CDownloadTask>(signatureUrl.toString(), pSignatureFile, CSoftwareUpdateManager::kDownloadIndex));
}

void CSoftwareUpdateManagerPrivate::startInstallerAndQuit() {
  // A start timer that fires when the status is no longer Installing does nothing.
  if (mStatus != CSoftwareUpdateEnum::Installing) return;
  const QString kFile = mpInstallerFile->fileName();
  const QString kProgram = mpArguments->getInstallerFilePath(kFile);
  const QStringList kArguments = mpArguments->getSilentInstallArguments(kFile);
  // The file stayed on disk through the start delay: what starts is what verifies now, not
  // what verified at the download's end. A refused start leaves mInstallerStarted unset, so
  // neither the event's end nor its deadline quits.
  if (!mpVerifier || !mpVerifier->verify(kProgram)) {
    qWarning() << "[ CSoftwareUpdateManagerPrivate::startInstallerAndQuit ]"
               << "startInstallerAndQuit : The installer's signature does not verify:" << kProgram;
    setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  // If runDetached fails, the verified installer stays on disk and the status goes back to
  // InstallUpdate.
  if (!mpRunner->runDetached(kProgram, kArguments)) {
    qWarning() << "[ CSoftwareUpdateManagerPrivate::startInstallerAndQuit ]"
               << "startInstallerAndQuit : Cannot start the installer:" << kProgram;
    setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  // The quit now waits only for the event's post, if that post has not yet ended.
  mInstallerStarted = true;
  quitWhenReady();
}
