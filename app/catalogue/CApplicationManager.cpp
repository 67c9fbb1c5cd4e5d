/*
 * Keeps the catalogue of application entries and drives their download, signature download,
 * install, uninstall and launch. It also runs a force-update batch for entries the remote marks as
 * required. Public calls on CApplicationManager work on the private object, which owns the entry
 * list and the shared helpers. Each download is recorded under its own download index together
 * with the entry's display name. When an installer finishes downloading, its .sig file is fetched
 * next, and only then is an install task queued on the thread pool. Results are routed back by
 * name, because initialize may replace the list; the batch's index-keyed maps are remapped when
 * that happens.
 */
#include "CApplicationManager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include "CApplicationInfo.h"
#include "CApplicationInfoEnum.h"
#include "CApplicationInfoFactory.h"
#include "CApplicationInstallArgumentsFactory.h"
#include "CApplicationInstallTask.h"
#include "CApplicationManagerPrivate.h"
#include "CApplicationUninstallTask.h"
#include "CDownloadManager.h"
#include "CDownloadTask.h"
#include "CEd25519SignatureVerifier.h"
#include "CGoogleAnalyticsEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CHyperAppRunningDetector.h"
#include "CHyperUninstallerFactory.h"
#include "CMonitorModule.h"
#include "CQFileConnector.h"
#include "CQProcessConnector.h"
#include "CQTemporaryDirConnector.h"
#include "CThreadPoolManager.h"

namespace {

// The installer's file name: the address path's last segment. A name that could leave the
// temporary folder or name it (empty, dots only, a separator) is refused.
QString installerFileName(const QString& kAddress) {
  // QUrl::fileName gives the last path segment and ignores the query. For example, a path ending
  // "/dl/setup.exe" gives "setup.exe", and a path ending in "/" gives an empty name.
  const QString kName = QUrl(kAddress).fileName();
  if (kName.isEmpty() || kName.contains(QLatin1Char('/')) || kName.contains(QLatin1Char('\\'))) return {};
  // Rejects a name made only of dots, such as "..": when every character is a dot, the dot count
  // equals the length.
  if (kName.count(QLatin1Char('.')) == kName.size()) return {};
  return kName;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Private part

CApplicationManagerPrivate::CApplicationManagerPrivate(CApplicationManager* pPublic)
    : QObject(nullptr), mpPublic(pPublic) {}

// The list size is cast to int so it can be compared with the signed index, which makes any
// negative index fail.
bool CApplicationManagerPrivate::isValidIndex(int kIndex) const {
  return kIndex >= 0 && kIndex < static_cast<int>(mApplicationInfoList.size());
}

// Linear search by display name; the first match wins and -1 means the name is gone. Names stay
// valid across a rebuild of the list where indexes do not, so asynchronous results are matched
// this way.
int CApplicationManagerPrivate::indexOfName(const QString& kName) const {
  for (std::size_t i = 0; i < mApplicationInfoList.size(); ++i) {
    if (mApplicationInfoList[i]->getDisplayName() == kName) return static_cast<int>(i);
  }
  return -1;
}

bool CApplicationManagerPrivate::isBatchMember(int kIndex) const {
  // An index is a member only while the batch is non-empty and has a progress slot for it. That
  // progress hash is filled together with the batch in initializeOnOwnThread and
  // remapForceUpdateBatch.
  return !mForceUpdateApplications.empty() && mForceUpdateProgress.contains(kIndex);
}

void CApplicationManagerPrivate::postEvent(int kType, const QString& kName, const QString& kVersion) {
  // Analytics is optional: with no manager set, the event is dropped.
  if (!mpGoogleAnalyticsManager) return;
  mpGoogleAnalyticsManager->postEvent(kType, {QVariant(kName), QVariant(kVersion)});
}

bool CApplicationManagerPrivate::checkAppIsRunning(std::shared_ptr<CApplicationInfo> entry, int index) {
  if (!mpAppRunningDetector) return false;
  // Each non-empty name goes in as false, and duplicate names collapse into one key. The loop
  // below treats any value left true by the detector as a running application.
  QHash<QString, bool> names;
  for (const QString& kName : {entry->getDisplayName(), entry->getProcessName(), entry->getAlternativeProcessName()}) {
    if (!kName.isEmpty()) names.insert(kName, false);
  }
  mpAppRunningDetector->checkRunning(names);
  for (auto it = names.cbegin(); it != names.cend(); ++it) {
    if (it.value()) {
      qWarning() << "[ CApplicationManagerPrivate::checkAppIsRunning ]"
                 << "Application is running, skipping installation for index:" << index;
      // The entry's status is refreshed before reporting it as running, because every caller stops
      // its install or download at this point.
      entry->updateStatus();
      return true;
    }
  }
  return false;
}

int CApplicationManagerPrivate::addDownload(const QString& kAddress, std::shared_ptr<CQFileConnector> pFile,
                                            PendingDownload kPending) {
  // Download indexes only ever increase, so a late report for an old download can never match a
  // newer one.
  const int kDownloadIndex = mNextDownloadIndex++;
  // The pending record is stored before the task is queued, so even a report that comes back at
  // once finds it.
  mDownloads.insert(kDownloadIndex, std::move(kPending));
  mpDownloadManager->addDownloadTask(std::make_shared<CDownloadTask>(kAddress, std::move(pFile), kDownloadIndex));
  return kDownloadIndex;
}

void CApplicationManagerPrivate::handleDownloadProgress(int kDownloadIndex, double kProgress) {
  const auto kFound = mDownloads.constFind(kDownloadIndex);
  // Signature downloads do not feed the entry's progress or the batch progress; only installer
  // downloads do.
  if (kFound == mDownloads.constEnd() || kFound->isSignature) return;
  const int kIndex = indexOfName(kFound->name);
  if (kIndex < 0) return;
  handleApplicationDownloadProgress(kIndex, kProgress);
  handleUpdateDownloadProgressEachAppsForceUpdate(kIndex, kProgress);
}

void CApplicationManagerPrivate::handleApplicationDownloadProgress(const int& kIndex, const double& kProgress) {
  if (!isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadProgress ]"
               << "Index:" << kIndex << " not valid";
    return;
  }
  // Progress below 0.01 leaves the entry's shown progress unchanged.
  if (kProgress >= 0.01) mApplicationInfoList[kIndex]->updateDownloadProgress(kProgress);
}

void CApplicationManagerPrivate::handleDownloadFinished(int kDownloadIndex, bool kSuccess,
                                                        std::shared_ptr<CQFileConnector> pFile) {
  const auto kFound = mDownloads.find(kDownloadIndex);
  if (kFound == mDownloads.end()) return;
  // Copied out before the erase, because the iterator's value is gone after it.
  const PendingDownload kPending = kFound.value();
  mDownloads.erase(kFound);
  // Looked up by name, because the list may have been rebuilt since the download started, which
  // can move or drop the entry.
  if (indexOfName(kPending.name) < 0) {
    // The application left the catalogue while its installer came: nothing to install it for.
    qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
               << "Application no longer in the catalogue:" << kPending.name;
    // For an installer download both handles refer to the same file; for a signature download they
    // are the installer and its .sig file.
    if (kPending.installerFile) kPending.installerFile->remove();
    if (pFile) pFile->remove();
    return;
  }
  if (kPending.isSignature) {
    // Closed before anything else happens, since the install task's verifier later reads this file
    // from disk.
    pFile->close();
    if (!kSuccess) {
      qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
                 << "Signature download failed:" << pFile->fileName();
      failSignedDownload(kPending.name, kPending.installerFile, pFile);
      return;
    }
    // Only when both the installer and its signature are on disk is the install queued.
    queueInstaller(kPending.name, kPending.installerFile);
    return;
  }
  // The pending record holds only the name, so the current index is looked up again.
  handleApplicationDownloadFinished(indexOfName(kPending.name), kSuccess, pFile);
}

void CApplicationManagerPrivate::handleApplicationDownloadFinished(const int& kIndex, bool kSuccess,
                                                                   std::shared_ptr<CQFileConnector> pFile) {
  if (!isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
               << "Index:" << kIndex << " not valid";
    return;
  }
  const std::shared_ptr<CApplicationInfo> kEntry = mApplicationInfoList[kIndex];
  if (!kSuccess) {
    failDownload(kEntry);
    return;
  }
  kEntry->triggerWait();
  startSignatureDownload(kEntry->getDisplayName(), pFile);
}

void CApplicationManagerPrivate::startSignatureDownload(const QString& kName,
                                                        std::shared_ptr<CQFileConnector> pInstallerFile) {
  const int kIndex = indexOfName(kName);
  const std::shared_ptr<CApplicationInfo> kEntry = mApplicationInfoList[kIndex];
  // Uses the same address choice as the installer download: an update forced by the remote uses
  // its own file address.
  const QString kAddress = kEntry->getIsForceUpdateByRemote() ? kEntry->getForceUpdateFileUrl() : kEntry->getDownloadUrl();
  QUrl signatureUrl(kAddress);
  // The signature sits at the installer's address with ".sig" added to the path, while host and
  // query are kept. For example, "/dl/setup.exe" becomes "/dl/setup.exe.sig".
  signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
  auto pSignatureFile = std::make_shared<CQFileConnector>();
  // Stored next to the installer under the verifier's naming rule, so the install task can find
  // and delete it by the same rule.
  pSignatureFile->setFileName(CEd25519SignatureVerifier::signaturePath(pInstallerFile->fileName()));
  if (!pSignatureFile->openWriteOnly()) {
    qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
               << "Cannot open signature file" << pSignatureFile->fileName();
    failSignedDownload(kName, pInstallerFile, pSignatureFile);
    return;
  }
  // Marked as a signature download and carrying the installer handle, so handleDownloadFinished
  // can pass that handle on to queueInstaller.
  addDownload(signatureUrl.toString(), pSignatureFile, PendingDownload{kName, pInstallerFile, true});
}

void CApplicationManagerPrivate::failDownload(const std::shared_ptr<CApplicationInfo>& kEntry) {
  // Names, not indexes, are kept so restartDownloadApplications can retry after a rebuild; the set
  // keeps a single retry per entry.
  mDownloadFailedNames.insert(kEntry->getDisplayName());
  emit mpPublic->applicationDownloadFailed();
  kEntry->updateStatus();
}

void CApplicationManagerPrivate::failSignedDownload(const QString& kName,
                                                    const std::shared_ptr<CQFileConnector>& kInstallerFile,
                                                    const std::shared_ptr<CQFileConnector>& kSignatureFile) {
  // An installer without its signature can never run, and a retry fetches both anew.
  for (const auto& kFile : {kInstallerFile, kSignatureFile}) {
    kFile->close();
    // Only an existing regular file is removed, so a file that was never created produces no
    // warning.
    if (QFileInfo(kFile->fileName()).isFile() && !kFile->remove()) {
      qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
                 << "Cannot remove file:" << kFile->fileName();
    }
  }
  failDownload(mApplicationInfoList[indexOfName(kName)]);
}

void CApplicationManagerPrivate::queueInstaller(const QString& kName, std::shared_ptr<CQFileConnector> pInstallerFile) {
  const int kIndex = indexOfName(kName);
  const std::shared_ptr<CApplicationInfo> kEntry = mApplicationInfoList[kIndex];
  kEntry->triggerWait();
  qInfo() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
          << "Before call checkAppIsRunning()";
  // If the application is running, no task is queued, no event is posted and the batch counters
  // are not advanced.
  if (checkAppIsRunning(kEntry, kIndex)) return;

  const int kStatus = kEntry->getStatus();
  const QString kPath = pInstallerFile->fileName();
  // The switches and program depend on the entry's status before the install. For example,
  // HasNewVersion gives "/VERYSILENT" and NotInstalled gives no switches.
  const QStringList kArguments = mpInstallArgumentsFactory->getInstallArguments(kStatus, kPath);
  const QString kProgram = mpInstallArgumentsFactory->getInstallerPath(kStatus, kPath);
  auto pTask = std::make_shared<CApplicationInstallTask>(kIndex, pInstallerFile, mpExecutableRunner,
                                                         mpSignatureVerifier, kProgram, kArguments);
  // The lambda captures the name, not the index, so the result reaches the right entry even if the
  // list was rebuilt while the installer ran. With this object as the context, a signal emitted on
  // a pool thread is delivered on this object's thread.
  connect(pTask.get(), &CApplicationInstallTask::installFinished, this,
          [this, kName](int, int kResult) { handleTaskFinished(kName, kResult, true); });
  mpInstallThreadPoolManager->addTask(pTask);

  // The event is an install when there was no installed copy and an update otherwise, and it
  // carries the version being installed.
  postEvent(kStatus == CApplicationInfoEnum::NotInstalled ? CGoogleAnalyticsEnum::ApplicationInstall
                                                          : CGoogleAnalyticsEnum::ApplicationUpdate,
            kEntry->getDisplayName(), kEntry->getLatestVersion());

  // The batch switches to Installing once every member's installer has been queued. With 3
  // members, the third queued installer triggers it.
  if (isBatchMember(kIndex)) {
    ++mForceUpdateDownloadedCount;
    if (mForceUpdateDownloadedCount == static_cast<int>(mForceUpdateApplications.size())) {
      mEachAppsForceUpdateStatus = CApplicationInfoEnum::Installing;
      emit mpPublic->eachAppsForceUpdateStatusChanged();
    }
  }
}

void CApplicationManagerPrivate::handleTaskFinished(const QString& kName, int kResult, bool kIsInstall) {
  const int kIndex = indexOfName(kName);
  if (kIndex < 0) return;
  if (kIsInstall) {
    handleInstallFinished(kIndex, kResult);
    return;
  }
  mApplicationInfoList[kIndex]->updateStatus();
}

void CApplicationManagerPrivate::handleInstallFinished(const int& kApplicationIndex, const int& kResult) {
  if (!isValidIndex(kApplicationIndex)) return;
  // The batch size is read once, so both checks below compare against the same count.
  const int kBatchSize = static_cast<int>(mForceUpdateApplications.size());
  if (isBatchMember(kApplicationIndex)) {
    ++mForceUpdateInstalledCount;
    // Any non-zero exit code, including -1 for a refused signature, marks the member as failed.
    if (kResult != 0) mForceUpdateFailedIndexes.insert(kApplicationIndex);
    // A pass whose installers all succeeded ends in NoNeedForceUpdate below, never in a
    // failure first.
    if (mForceUpdateInstalledCount == kBatchSize && !mForceUpdateFailedIndexes.isEmpty()) {
      mEachAppsForceUpdateStatus = CApplicationInfoEnum::FailInstall;
      emit mpPublic->eachAppsForceUpdateStatusChanged();
    }
  }
  mApplicationInfoList[kApplicationIndex]->updateStatus();
  // Successes are kept in a set, so a member installed twice counts once. When every member has
  // succeeded, for example 2 of 2, the batch becomes NoNeedForceUpdate.
  if (kResult == 0 && isBatchMember(kApplicationIndex)) {
    mForceUpdateInstalledIndexes.insert(kApplicationIndex);
    if (kBatchSize == mForceUpdateInstalledIndexes.size()) {
      mEachAppsForceUpdateStatus = CApplicationInfoEnum::NoNeedForceUpdate;
      emit mpPublic->eachAppsForceUpdateStatusChanged();
    }
  }
}

void CApplicationManagerPrivate::handleApplicationStatusUpdated(int kIndex) {
  emit mpPublic->applicationInfoChanged(kIndex);
}

void CApplicationManagerPrivate::handleUpdateDownloadProgressEachAppsForceUpdate(const int& kIndex,
                                                                                 const double& kProgress) {
  if (!isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManagerPrivate::handleUpdateDownloadProgressEachAppsForceUpdate ]"
               << "Index:" << kIndex << " not valid";
    return;
  }
  if (!isBatchMember(kIndex)) return;
  // A member's new value replaces its old one, and the batch figure is the mean over all members.
  // With two members at 1.0 and 0.5 it is 0.75.
  mForceUpdateProgress[kIndex] = kProgress;
  double sum = 0.0;
  for (const double kValue : std::as_const(mForceUpdateProgress)) sum += kValue;
  // isBatchMember has already confirmed the batch is non-empty, so the divisor is at least 1.
  mDownloadProgressEachAppsForceUpdate = sum / static_cast<double>(mForceUpdateApplications.size());
  emit mpPublic->downloadProgressEachAppsForceUpdateChanged();
}

// Called after the entry list is replaced. Each member is found again by display name, and its
// progress and its installed and failed marks move to its new index. Members no longer in the list
// are dropped.
void CApplicationManagerPrivate::remapForceUpdateBatch() {
  CApplicationManager::ForceUpdateApplications applications;
  QHash<int, double> progress;
  QSet<int> installed;
  QSet<int> failed;
  for (const auto& kMember : mForceUpdateApplications) {
    const int kNewIndex = indexOfName(kMember.second->getDisplayName());
    if (kNewIndex < 0) continue;
    applications.insert({kNewIndex, mApplicationInfoList[kNewIndex]});
    progress.insert(kNewIndex, mForceUpdateProgress.value(kMember.first));
    if (mForceUpdateInstalledIndexes.contains(kMember.first)) installed.insert(kNewIndex);
    if (mForceUpdateFailedIndexes.contains(kMember.first)) failed.insert(kNewIndex);
  }
  mForceUpdateApplications = applications;
  mForceUpdateProgress = progress;
  mForceUpdateInstalledIndexes = installed;
  mForceUpdateFailedIndexes = failed;
}

// Must run on the manager's thread, which initialize ensures. It builds fresh entries from the
// stored properties and swaps them in. On the first run it also collects the force-update batch
// and sets its status.
void CApplicationManagerPrivate::initializeOnOwnThread() {
  const char* const kTag = "[ CApplicationManager::initialize ]";
  std::vector<std::shared_ptr<CApplicationInfo>> entries =
      mpApplicationInfoFactory->createApplicationInfoList(mApplicationBasicPropertiesList);
  for (const auto& kNew : entries) {
    // Matching old and new entries are only logged here; no state is carried from an old entry to
    // its new one.
    for (const auto& kCurrent : mApplicationInfoList) {
      if (kNew->getDisplayName() != kCurrent->getDisplayName()) continue;
      qInfo() << kTag << "newApplicationInfoName = " << kNew->getDisplayName();
      qInfo() << kTag << "applicationInfoName = " << kCurrent->getDisplayName();
      qInfo() << kTag << "pApplicationInfo->getItemStatus() = " << kCurrent->getItemStatus();
    }
  }
  // Old entries are disconnected so that a late statusUpdated from them, carrying an index from
  // the old list, no longer reaches this object.
  for (const auto& kOld : mApplicationInfoList) kOld->disconnect(this);
  mApplicationInfoList = std::move(entries);
  // The batch indexes are remapped right after the swap, so later progress reports and results use
  // the new positions.
  if (mIsForceUpdateListBuilt) remapForceUpdateBatch();

  for (std::size_t i = 0; i < mApplicationInfoList.size(); ++i) {
    const std::shared_ptr<CApplicationInfo>& kEntry = mApplicationInfoList[i];
    // Each entry's status signal is passed on as applicationInfoChanged, which the list model
    // turns into a refresh of one row.
    connect(kEntry.get(), &CApplicationInfo::statusUpdated, this,
            &CApplicationManagerPrivate::handleApplicationStatusUpdated);
    kEntry->updateStatus();
    // The batch is built only once. Its members are entries that have a newer version and are
    // forced by the remote, keyed by their list index.
    if (!mIsForceUpdateListBuilt && kEntry->getStatus() == CApplicationInfoEnum::HasNewVersion &&
        kEntry->getIsForceUpdateByRemote()) {
      mForceUpdateApplications.insert({static_cast<int>(i), kEntry});
      mForceUpdateProgress.insert(static_cast<int>(i), 0.0);
    }
  }
  if (!mIsForceUpdateListBuilt) {
    qInfo() << kTag << "size of forceupdate apps: " << mForceUpdateApplications.size();
    for (const auto& kMember : mForceUpdateApplications) {
      qInfo() << kTag << kMember.first << kMember.second->getCurrentVersion() << kMember.second->getDisplayName();
    }
    // The batch status is computed before the flag is set; later runs only remap the batch.
    mpPublic->checkEachAppsForceUpdate();
    mIsForceUpdateListBuilt = true;
  }
  // Emitted last, once the list and the batch agree, so views that reset read the new list.
  emit mpPublic->applicationListUpdated();
}

// ---------------------------------------------------------------------------------------------
// Public part

CApplicationManager::CApplicationManager(std::shared_ptr<CQProcessConnector> pProcessConnector,
                                         std::shared_ptr<CApplicationInfoFactory> pApplicationInfoFactory,
                                         std::shared_ptr<CDownloadManager> pDownloadManager,
                                         std::shared_ptr<CThreadPoolManager> pInstallThreadPoolManager,
                                         std::shared_ptr<CApplicationInstallArgumentsFactory> pInstallArgumentsFactory,
                                         std::shared_ptr<CHyperUninstallerFactory> pUninstallerFactory,
                                         std::shared_ptr<CHyperExecutableRunner> pExecutableRunner,
                                         std::shared_ptr<CHyperAppRunningDetector> pAppRunningDetector,
                                         std::shared_ptr<CHyperSignatureVerifier> pSignatureVerifier)
    : QObject(nullptr), mpPrivate(new CApplicationManagerPrivate(this)) {
  CApplicationManagerPrivate* d = mpPrivate;
  d->mpProcessConnector = std::move(pProcessConnector);
  d->mpApplicationInfoFactory = std::move(pApplicationInfoFactory);
  d->mpDownloadManager = std::move(pDownloadManager);
  d->mpInstallThreadPoolManager = std::move(pInstallThreadPoolManager);
  d->mpInstallArgumentsFactory = std::move(pInstallArgumentsFactory);
  d->mpUninstallerFactory = std::move(pUninstallerFactory);
  d->mpExecutableRunner = std::move(pExecutableRunner);
  d->mpAppRunningDetector = std::move(pAppRunningDetector);
  d->mpSignatureVerifier = std::move(pSignatureVerifier);
  // Download reports go to the private object, which maps download indexes back to entries by
  // name.
  QObject::connect(d->mpDownloadManager.get(), &CDownloadManager::taskProgress, d,
                   &CApplicationManagerPrivate::handleDownloadProgress);
  QObject::connect(d->mpDownloadManager.get(), &CDownloadManager::taskFinished, d,
                   &CApplicationManagerPrivate::handleDownloadFinished);
}

CApplicationManager::~CApplicationManager() { delete mpPrivate; }

void CApplicationManager::initialize() {
  // The list is read by the GUI thread at any time: it is replaced only there.
  if (QThread::currentThread() != thread()) {
    // A blocking queued call would deadlock if the target thread were the caller's own; the thread
    // check above rules that out.
    QMetaObject::invokeMethod(this, [this] { mpPrivate->initializeOnOwnThread(); }, Qt::BlockingQueuedConnection);
    return;
  }
  mpPrivate->initializeOnOwnThread();
}

void CApplicationManager::setApplicationBasicPropertiesList(const std::vector<CApplicationBasicProperties>& list,
                                                            const bool& isNetworkConnected) {
  if (QThread::currentThread() != thread()) {
    // The lambda captures both arguments by reference. That is valid only because the blocking
    // call keeps the caller's frame alive until the work finishes.
    QMetaObject::invokeMethod(
        this, [this, &list, &isNetworkConnected] { setApplicationBasicPropertiesList(list, isNetworkConnected); },
        Qt::BlockingQueuedConnection);
    return;
  }
  // Skips the copy when the caller passes the stored list itself.
  if (&list != &mpPrivate->mApplicationBasicPropertiesList) mpPrivate->mApplicationBasicPropertiesList = list;
  mpPrivate->mIsNetworkConnected = isNetworkConnected;
}

void CApplicationManager::openApplicationByIndex(int kIndex) {
  if (!mpPrivate->isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManager::openApplicationByIndex ]"
               << "Index:" << kIndex << " not valid";
    return;
  }
  const std::shared_ptr<CApplicationInfo> kEntry = mpPrivate->mApplicationInfoList[kIndex];
  // There is nothing to launch for an entry that is not installed.
  if (kEntry->getStatus() == CApplicationInfoEnum::NotInstalled) return;
  // A failed launch refreshes the entry's status; only a successful launch is reported to
  // analytics.
  if (!mpPrivate->mpProcessConnector->startDetached(kEntry->getExecutablePath(), kEntry->getExecuteArguments(),
                                                    kEntry->getInstallLocation())) {
    kEntry->updateStatus();
    return;
  }
  mpPrivate->postEvent(CGoogleAnalyticsEnum::ApplicationOpen, kEntry->getDisplayName(), kEntry->getCurrentVersion());
}

void CApplicationManager::updateAllApplicationStatus() {
  for (std::size_t i = 0; i < mpPrivate->mApplicationInfoList.size(); ++i) {
    mpPrivate->mApplicationInfoList[i]->updateStatus();
    // Each row is announced on its own, right after its status is refreshed.
    emit applicationInfoChanged(static_cast<int>(i));
  }
}

int CApplicationManager::getApplicationCount() { return static_cast<int>(mpPrivate->mApplicationInfoList.size()); }

QVariant CApplicationManager::getApplicationListModelRoleValueByIndex(int kIndex, int kRole) {
  if (!mpPrivate->isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManager::getApplicationListModelRoleValueByIndex ]"
               << "Index:" << kIndex << " not valid";
    return QVariant();
  }
  return mpPrivate->mApplicationInfoList[kIndex]->getListModelRoleValue(kRole);
}

// Returns 0 when no valid index is running and -2 if at least one is. The names of running entries
// are appended to appNames, and invalid indexes are skipped with a warning.
int CApplicationManager::checkApplicationsRunning(const std::vector<int>& indexes, QStringList& appNames) {
  int result = 0;
  for (const int kIndex : indexes) {
    if (!mpPrivate->isValidIndex(kIndex)) {
      qWarning() << "[ CApplicationManager::checkApplicationsRunning ]"
                 << "Index:" << kIndex << " not valid";
      continue;
    }
    const std::shared_ptr<CApplicationInfo> kEntry = mpPrivate->mApplicationInfoList[kIndex];
    if (mpPrivate->checkAppIsRunning(kEntry, kIndex)) {
      appNames.append(kEntry->getDisplayName());
      result = -2;
    }
  }
  return result;
}

// Return codes: -1 for a bad index; -2 when offline, when the temporary folder is unusable or when
// the application is running; -4 when there is no usable file name; -5 when the file cannot be
// opened; 0 when the download is queued. Only the offline case records the name for a retry and
// emits applicationDownloadFailed.
int CApplicationManager::downloadApplicationByIndex(int kIndex, std::shared_ptr<CQTemporaryDirConnector> temporaryDir,
                                                    std::shared_ptr<CQFileConnector> file) {
  const char* const kTag = "[ CApplicationManager::downloadApplicationByIndex ]";
  CApplicationManagerPrivate* d = mpPrivate;
  if (!d->isValidIndex(kIndex)) {
    qWarning() << kTag << "Index:" << kIndex << " not valid";
    return -1;
  }
  const std::shared_ptr<CApplicationInfo> kEntry = d->mApplicationInfoList[kIndex];
  if (!d->mIsNetworkConnected) {
    d->mDownloadFailedNames.insert(kEntry->getDisplayName());
    emit applicationDownloadFailed();
    return -2;
  }
  if (!temporaryDir->isValid()) {
    qWarning() << kTag << "[CApplicationManager] : Cannot create temporary directory";
    return -2;
  }
  // The folder must outlive the temporary-dir object, because the files are deleted later by the
  // install task or a failure handler.
  temporaryDir->setAutoRemove(false);
  const QString kFolder = temporaryDir->path();
  qInfo() << kTag << "CApplicationManager::downloadApplicationByIndex(" << kIndex << "), "
          << "app name = " << kEntry->getDisplayName();
  if (d->checkAppIsRunning(kEntry, kIndex)) return -2;

  const QString kAddress = kEntry->getIsForceUpdateByRemote() ? kEntry->getForceUpdateFileUrl() : kEntry->getDownloadUrl();
  const QString kFileName = installerFileName(kAddress);
  if (kFileName.isEmpty()) {
    qWarning() << kTag << "Parsed file name is empty:" << kEntry->getDownloadUrl();
    return -4;
  }
  // The installer is saved in the new temporary folder under the name taken from the address.
  file->setFileName(kFolder + QDir::separator() + kFileName);
  if (!file->openWriteOnly()) {
    qWarning() << kTag << "downloadApplicationByIndex : Cannot open download file";
    return -5;
  }
  kEntry->triggerWait();
  // Marked as an installer download. The same handle is kept as the installer file so the
  // signature step can use it.
  d->addDownload(kAddress, file, CApplicationManagerPrivate::PendingDownload{kEntry->getDisplayName(), file, false});
  return 0;
}

void CApplicationManager::uninstallApplicationByIndex(int kIndex) {
  const char* const kTag = "[ CApplicationManager::uninstallApplicationByIndex ]";
  CApplicationManagerPrivate* d = mpPrivate;
  if (!d->isValidIndex(kIndex)) {
    qWarning() << kTag << "uninstallApplicationByIndex : Index:" << kIndex << " not valid";
    return;
  }
  const std::shared_ptr<CApplicationInfo> kEntry = d->mApplicationInfoList[kIndex];
  // The uninstaller removes whatever the code names: without an installed copy's code it
  // must not run at all.
  if (kEntry->getStatus() == CApplicationInfoEnum::NotInstalled || kEntry->getProductCode().isEmpty()) {
    qWarning() << kTag << "uninstallApplicationByIndex : Not installed or no product code, index:" << kIndex;
    return;
  }
  kEntry->triggerWait();
  // The product code is set on the factory just before the uninstaller is created, so this
  // uninstaller is built for this entry's code.
  d->mpUninstallerFactory->setArgument(QStringLiteral("productCode"), QVariant(kEntry->getProductCode()));
  auto pTask = std::make_shared<CApplicationUninstallTask>(kIndex, d->mpUninstallerFactory->createUninstaller());
  const QString kName = kEntry->getDisplayName();
  // As with installs, the result is routed by name. Passing false makes handleTaskFinished only
  // refresh the status.
  connect(pTask.get(), &CApplicationUninstallTask::installFinished, d,
          [d, kName](int, int kResult) { d->handleTaskFinished(kName, kResult, false); });
  d->mpInstallThreadPoolManager->addTask(pTask);
  d->postEvent(CGoogleAnalyticsEnum::ApplicationDelete, kName, kEntry->getCurrentVersion());
}

int CApplicationManager::getApplicationSupportMonitorByIndex(const int& kIndex, const QString& kModelName) {
  if (!mpPrivate->isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManager::getApplicationSupportMonitorByIndex ]"
               << "getApplicationSupportMonitorByIndex : Index:" << kIndex << " not valid";
    // An invalid index reports NotSupport.
    return CApplicationInfoEnum::NotSupport;
  }
  return mpPrivate->mApplicationInfoList[kIndex]->getSupportMonitorStatus(kModelName);
}

void CApplicationManager::setMonitorModule(std::shared_ptr<CMonitorModule> pMonitorModule) {
  mpPrivate->mpMonitorModule = std::move(pMonitorModule);
}

QStringList CApplicationManager::getApplicationNamesByIndexes(std::vector<int> indexes) {
  QStringList names;
  for (const int kIndex : indexes) {
    if (mpPrivate->isValidIndex(kIndex)) names.append(mpPrivate->mApplicationInfoList[kIndex]->getDisplayName());
  }
  return names;
}

bool CApplicationManager::getIsApplicationSupportMonitorConnected(int kIndex) {
  if (!mpPrivate->isValidIndex(kIndex)) {
    qWarning() << "[ CApplicationManager::getIsApplicationSupportMonitorConnected ]"
               << "getIsApplicationSupportMonitorConnected : Index:" << kIndex << " not valid";
    return false;
  }
  const std::shared_ptr<CApplicationInfo> kEntry = mpPrivate->mApplicationInfoList[kIndex];
  // With no monitor module set, no models count as connected.
  const QSet<QString> kModels = mpPrivate->mpMonitorModule ? mpPrivate->mpMonitorModule->getMonitorModelNameSet()
                                                           : QSet<QString>();
  // Support for all monitors counts only when at least one monitor is connected. Otherwise a
  // connected model must appear, in lower case, in the latest supported set.
  if (kEntry->getIsSupportAllMonitors() && !kModels.isEmpty()) return true;
  for (const QString& kModel : kModels) {
    if (kEntry->getLatestSupportMonitors().contains(kModel.toLower())) return true;
  }
  return false;
}

void CApplicationManager::restartDownloadApplications() {
  // Copied and cleared before the retries start, because downloadApplicationByIndex may add names
  // back to the set while this loop runs.
  const QSet<QString> kNames = mpPrivate->mDownloadFailedNames;
  mpPrivate->mDownloadFailedNames.clear();
  for (const QString& kName : kNames) {
    const int kIndex = mpPrivate->indexOfName(kName);
    if (kIndex < 0) continue;
    // Each retry gets a new temporary folder and a new file.
    downloadApplicationByIndex(kIndex, std::make_shared<CQTemporaryDirConnector>(),
                               std::make_shared<CQFileConnector>());
  }
}

void CApplicationManager::stopAllDownloads() { mpPrivate->mpDownloadManager->stopAll(); }

// Checks run in order: remote forcing, then support for all monitors, then an empty
// installed-monitor set (treated as an old version), then a connected model that the latest
// version supports but the installed one does not. For example, a connected "ABC" with latest
// {"abc"} and installed {} gives NeedUpdateBecauseOfNewMonitor. An invalid index gives
// NoNeedUpdate.
int CApplicationManager::getApplicationForceUpdateStatus(const int& kIndex) {
  const char* const kTag = "[ CApplicationManager::getApplicationForceUpdateStatus ]";
  if (!mpPrivate->isValidIndex(kIndex)) {
    qWarning() << kTag << "Index:" << kIndex << " not valid";
    return CApplicationInfoEnum::NoNeedUpdate;
  }
  const std::shared_ptr<CApplicationInfo> kEntry = mpPrivate->mApplicationInfoList[kIndex];
  if (kEntry->getIsForceUpdateByRemote()) {
    qWarning() << kTag << "getApplicationForceUpdateStatus : It's force update by remote";
    return CApplicationInfoEnum::NeedUpdateBecauseOfRemote;
  }
  if (kEntry->getIsSupportAllMonitors()) return CApplicationInfoEnum::NoNeedUpdate;
  if (kEntry->getInstalledSupportMonitors().isEmpty()) {
    qWarning() << kTag << "getApplicationForceUpdateStatus : It's installed Support Monitor set empty";
    return CApplicationInfoEnum::NeedUpdateBecauseOfOldVersion;
  }
  const QSet<QString> kModels = mpPrivate->mpMonitorModule ? mpPrivate->mpMonitorModule->getMonitorModelNameSet()
                                                           : QSet<QString>();
  for (const QString& kModel : kModels) {
    const QString kLower = kModel.toLower();
    if (kEntry->getLatestSupportMonitors().contains(kLower) && !kEntry->getInstalledSupportMonitors().contains(kLower)) {
      qWarning() << kTag << "getApplicationForceUpdateStatus : It's latest support monitor";
      return CApplicationInfoEnum::NeedUpdateBecauseOfNewMonitor;
    }
  }
  return CApplicationInfoEnum::NoNeedUpdate;
}

void CApplicationManager::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pManager) {
  mpPrivate->mpGoogleAnalyticsManager = std::move(pManager);
}

void CApplicationManager::setEachAppsForceUpdateStatus(int kStatus) {
  mpPrivate->mEachAppsForceUpdateStatus = kStatus;
  emit eachAppsForceUpdateStatusChanged();
}

// The batch needs forcing unless every member is already installed. With 3 members and 1 installed
// the status is NeedForceUpdate, while an empty batch (0 of 0) gives NoNeedForceUpdate.
void CApplicationManager::checkEachAppsForceUpdate() {
  const char* const kTag = "[ CApplicationManager::checkEachAppsForceUpdate ]";
  CApplicationManagerPrivate* d = mpPrivate;
  qInfo() << kTag << "Enter CApplicationManager::checkEachAppsForceUpdate";
  int status = CApplicationInfoEnum::NoNeedForceUpdate;
  const int kBatchSize = static_cast<int>(d->mForceUpdateApplications.size());
  if (kBatchSize == d->mForceUpdateInstalledIndexes.size()) {
    qInfo() << kTag << "checkEachAppsForceUpdate : No need to force update!";
  } else {
    qInfo() << kTag << kBatchSize - d->mForceUpdateInstalledIndexes.size() << "app(s) need to force update!";
    for (const auto& kMember : d->mForceUpdateApplications) {
      qInfo() << kTag << "index = " << kMember.first << ", app name = " << kMember.second->getDisplayName();
    }
    for (const int kIndex : std::as_const(d->mForceUpdateInstalledIndexes)) qInfo() << kTag << "finished index :" << kIndex;
    status = CApplicationInfoEnum::NeedForceUpdate;
  }
  setEachAppsForceUpdateStatus(status);
  qInfo() << kTag << "Exit CApplicationManager::checkEachAppsForceUpdate";
}

int CApplicationManager::getEachAppsForceUpdateStatus() { return mpPrivate->mEachAppsForceUpdateStatus; }

CApplicationManager::ForceUpdateApplications CApplicationManager::getForceUpdateApplications() {
  return mpPrivate->mForceUpdateApplications;
}

QSet<int> CApplicationManager::getForceUpdateInstalledIndexes() { return mpPrivate->mForceUpdateInstalledIndexes; }

// Clears only the member map; progress, counters and index sets are left as they are. Because the
// map is empty, isBatchMember is false for every index afterwards.
void CApplicationManager::clearForceUpdateApplications() { mpPrivate->mForceUpdateApplications.clear(); }

double CApplicationManager::getDownloadProgressEachAppsForceUpdate() {
  return mpPrivate->mDownloadProgressEachAppsForceUpdate;
}

// The counters and the failed set are reset through these calls, separately from
// clearForceUpdateApplications.
void CApplicationManager::setForceUpdateDownloadedCount(int kCount) { mpPrivate->mForceUpdateDownloadedCount = kCount; }
void CApplicationManager::setForceUpdateInstalledCount(int kCount) { mpPrivate->mForceUpdateInstalledCount = kCount; }
void CApplicationManager::clearForceUpdateFailedIndexes() { mpPrivate->mForceUpdateFailedIndexes.clear(); }

std::shared_ptr<CApplicationInfo> CApplicationManager::getApplicationInfo(int kIndex) {
  // Returns null for an invalid index.
  return mpPrivate->isValidIndex(kIndex) ? mpPrivate->mApplicationInfoList[kIndex] : nullptr;
}
