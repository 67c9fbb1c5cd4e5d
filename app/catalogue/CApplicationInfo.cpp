/*
 * Implements one catalogue entry whose state lives in a private object. updateStatus asks the
 * shared detector whether the application is installed and reads its version, folder and product
 * code. It then sets both the item status (Install or Open) and the version status, and emits
 * statusUpdated with the entry's index so a list model can refresh that row. A role table maps
 * list-model role numbers to lambdas that read the current private fields, so role values are
 * always live. triggerWait and updateDownloadProgress move the card into the Wait and Progress
 * states.
 */
#include "CApplicationInfo.h"

#include <QDebug>
#include <QDir>
#include <QVersionNumber>

#include "CApplicationInfoPrivate.h"
#include "CApplicationSupportMonitorHandler.h"
#include "CHyperApplicationDetector.h"
#include "CJsonObject.h"
#include "CQFileConnector.h"

namespace {
const char* const kUpdateStatusTag = "[ CApplicationInfo::updateStatus ]";
}

void CApplicationInfoPrivate::loadLocalSupportMonitor() {
  // Starting from an empty set means every early exit clears the installed support set instead of
  // leaving an old one in place.
  QSet<QString> monitors;
  // Without a location there is no file to read; a relative path would be read from the
  // current folder.
  if (mInstallLocation.isEmpty()) {
    mRecord.installedSupportMonitors = monitors;
    return;
  }
  // QDir::filePath adds exactly one separator between the folder and the file name.
  const QString kPath = QDir(mInstallLocation).filePath(QStringLiteral("supportMonitor.json"));
  // The file connector is shared by all entries, so this call re-points the one shared object.
  mpFile->setFileName(kPath);
  if (!mpFile->openReadOnly()) {
    qWarning() << "[ CApplicationInfoPrivate::loadLocalSupportMonitor ]"
               << "loadLocalSupportMonitor : Cannot open support monitor file:" << kPath;
    mRecord.installedSupportMonitors = monitors;
    return;
  }
  const QByteArray kText = mpFile->readAll();
  mpFile->close();
  if (!mpSupportHandler->parseSupportMonitorsFromText(kText, mpJson, monitors)) {
    qWarning() << "[ CApplicationInfoPrivate::loadLocalSupportMonitor ]"
               << "loadLocalSupportMonitor : Fail to parse support monitor";
    // A failed parse may have filled part of the set, so it is cleared rather than keeping a
    // half-read list.
    monitors.clear();
  }
  mRecord.installedSupportMonitors = monitors;
}

bool CApplicationInfoPrivate::isAppInstalled() const {
  // The decision rests only on whether the stored version string parses. An empty string gives a
  // null version and counts as not installed, while "1.2.3" counts as installed.
  const bool kInstalled = !QVersionNumber::fromString(mCurrentVersion).isNull();
  qInfo() << "[ CApplicationInfoPrivate::isAppInstalled ]"
          << (kInstalled ? "The app is already installed" : "The app is not installed");
  return kInstalled;
}

CApplicationInfo::CApplicationInfo(const int& kIndex, const CApplicationBasicProperties& kRecord,
                                   std::shared_ptr<CHyperApplicationDetector> pDetector,
                                   std::shared_ptr<CQFileConnector> pFile, std::shared_ptr<CJsonObject> pJson,
                                   std::shared_ptr<CApplicationSupportMonitorHandler> pSupportHandler,
                                   QObject* pParent)
    : QObject(pParent), mpPrivate(new CApplicationInfoPrivate) {
  // The role lambdas capture this raw private pointer. They are stored inside that same private
  // object, so they live exactly as long as it does.
  CApplicationInfoPrivate* d = mpPrivate.get();
  d->mIndex = kIndex;
  d->mRecord = kRecord;
  // The latest and forced-update versions are copied out of the record into their own fields,
  // which the version checks read.
  d->mLatestVersion = kRecord.latestVersion;
  d->mForceUpdateVersion = kRecord.forceUpdateVersion;
  d->mpDetector = std::move(pDetector);
  d->mpFile = std::move(pFile);
  d->mpJson = std::move(pJson);
  d->mpSupportHandler = std::move(pSupportHandler);
  // Thirteen roles, DisplayNameRole through descriptions, are mapped here. ControlKeyRole has no
  // entry, so asking for it returns an invalid QVariant.
  d->mRoleTable = {
      {CApplicationInfoEnum::DisplayNameRole, [d] { return QVariant(d->mRecord.displayName); }},
      {CApplicationInfoEnum::DescriptionRole, [d] { return QVariant(d->mRecord.description); }},
      {CApplicationInfoEnum::CurrentVersionRole, [d] { return QVariant(d->mCurrentVersion); }},
      {CApplicationInfoEnum::LatestVersionRole, [d] { return QVariant(d->mLatestVersion); }},
      {CApplicationInfoEnum::StatusRole, [d] { return QVariant(d->mStatus); }},
      {CApplicationInfoEnum::IconPathRole, [d] { return QVariant(d->mRecord.iconUrl); }},
      {CApplicationInfoEnum::TypeRole, [d] { return QVariant(d->mRecord.type); }},
      {CApplicationInfoEnum::ItemStatusRole, [d] { return QVariant(d->mItemStatus); }},
      {CApplicationInfoEnum::DownloadProgressRole, [d] { return QVariant(d->mDownloadProgress); }},
      {CApplicationInfoEnum::IsSupportAllMonitors, [d] { return QVariant(d->mRecord.isSupportAllMonitors); }},
      {CApplicationInfoEnum::AppSource, [d] { return QVariant(d->mRecord.appSource); }},
      {CApplicationInfoEnum::Link, [d] { return QVariant(d->mRecord.link); }},
      {CApplicationInfoEnum::descriptions, [d] { return QVariant(d->mRecord.descriptions); }},
  };
}

CApplicationInfo::~CApplicationInfo() = default;

QString CApplicationInfo::getDownloadUrl() { return mpPrivate->mRecord.downloadUrl; }
QString CApplicationInfo::getForceUpdateFileUrl() { return mpPrivate->mRecord.forceUpdateFileUrl; }

QString CApplicationInfo::getExecutablePath() {
  const QString& kLocation = mpPrivate->mInstallLocation;
  const QString& kExe = mpPrivate->mRecord.exeFileName;
  // Example: "C:/Apps/Tool/" with "tool.exe" gives "C:/Apps/Tool/tool.exe", and "C:/Apps/Tool"
  // gets a '/' added. An empty location returns the file name alone.
  if (kLocation.isEmpty() || kLocation.endsWith(QLatin1Char('/'))) return kLocation + kExe;
  return kLocation + QLatin1Char('/') + kExe;
}

int CApplicationInfo::getStatus() { return mpPrivate->mStatus; }

void CApplicationInfo::updateStatus() {
  CApplicationInfoPrivate* d = mpPrivate.get();
  qInfo() << kUpdateStatusTag << "Enter CApplicationInfo::updateStatus()";
  qInfo() << kUpdateStatusTag << "mpPrivate->mItemStatus = " << d->mItemStatus;
  // Detection tries the product code list first. The InstallShield code is tried only when it is
  // non-empty and the first attempt found nothing.
  d->mpDetector->detect(d->mRecord.productCodeList);
  if (!d->mRecord.installShieldProductCode.isEmpty() && !d->mpDetector->isInstalled())
    d->mpDetector->detectInstallShield(d->mRecord.installShieldProductCode);

  // On this path the version, install location and product code are not reset, so they keep
  // whatever an earlier successful detection stored.
  if (!d->mpDetector->isInstalled()) {
    d->mStatus = CApplicationInfoEnum::NotInstalled;
    d->mItemStatus = CApplicationInfoEnum::Install;
    qInfo() << kUpdateStatusTag << "[Install] mpPrivate->mItemStatus = " << d->mItemStatus;
    qInfo() << kUpdateStatusTag << "[Install] statusUpdated index = " << d->mIndex;
    emit statusUpdated(d->mIndex);
    qInfo() << kUpdateStatusTag << "Exit CApplicationInfo::updateStatus() by CApplicationInfoEnum::ItemStatus::Install";
    return;
  }

  d->mItemStatus = CApplicationInfoEnum::Open;
  qInfo() << kUpdateStatusTag << "[Open] mpPrivate->mItemStatus = " << d->mItemStatus;
  // These reads must follow the detect calls because the shared detector holds the result of its
  // latest detection. The location must also be set before loadLocalSupportMonitor uses it.
  d->mCurrentVersion = d->mpDetector->getVersion();
  d->mInstallLocation = d->mpDetector->getInstallLocation();
  d->mProductCode = d->mpDetector->getProductCode();
  // When every monitor is supported, the installed support set is not reloaded.
  if (!d->mRecord.isSupportAllMonitors) d->loadLocalSupportMonitor();

  // The comparison is numeric by segment. With current "1.2.0" and latest "1.10.0" the result is
  // negative, giving HasNewVersion, although a plain string order would rank "1.10.0" first.
  const int kCompare = QVersionNumber::compare(QVersionNumber::fromString(d->mCurrentVersion),
                                               QVersionNumber::fromString(d->mLatestVersion));
  if (kCompare < 0) {
    d->mStatus = CApplicationInfoEnum::HasNewVersion;
    qInfo() << kUpdateStatusTag << "[HasNewVersion] statusUpdated index = " << d->mIndex;
    emit statusUpdated(d->mIndex);
    qInfo() << kUpdateStatusTag << "Exit CApplicationInfo::updateStatus() by CApplicationInfoEnum::Status::HasNewVersion";
  } else if (d->mLatestVersion.isEmpty()) {
    d->mStatus = CApplicationInfoEnum::NoLatest;
    qInfo() << kUpdateStatusTag << "[NoLatest] statusUpdated index = " << d->mIndex;
    emit statusUpdated(d->mIndex);
    qInfo() << kUpdateStatusTag << "Exit CApplicationInfo::updateStatus() by CApplicationInfoEnum::Status::NoLatest";
  } else {
    d->mStatus = CApplicationInfoEnum::UpdateToDate;
    qInfo() << kUpdateStatusTag << "[UpdateToDate] statusUpdated index = " << d->mIndex;
    emit statusUpdated(d->mIndex);
    qInfo() << kUpdateStatusTag << "Exit CApplicationInfo::updateStatus() by CApplicationInfoEnum::Status::UpdateToDate";
  }
}

QVariant CApplicationInfo::getListModelRoleValue(int role) {
  const auto kFound = mpPrivate->mRoleTable.constFind(role);
  if (kFound == mpPrivate->mRoleTable.constEnd()) {
    qWarning() << "[ CApplicationInfo::getListModelRoleValue ]"
               << "getListModelRoleValue : Role:" << role << " not found in hash";
    return QVariant();
  }
  // Calls the stored lambda, so the value reflects the field at the moment of the call.
  return kFound.value()();
}

void CApplicationInfo::triggerWait() {
  CApplicationInfoPrivate* d = mpPrivate.get();
  qInfo() << "[ CApplicationInfo::triggerWait ]" << "Enter CApplicationInfo::triggerWait()";
  // Only the item status changes; the version status is left as the last updateStatus set it.
  d->mItemStatus = CApplicationInfoEnum::Wait;
  qInfo() << "[ CApplicationInfo::triggerWait ]" << "[Wait] mpPrivate->mItemStatus = " << d->mItemStatus;
  qInfo() << "[ CApplicationInfo::triggerWait ]" << "[Wait] statusUpdated index = " << d->mIndex;
  emit statusUpdated(d->mIndex);
  qInfo() << "[ CApplicationInfo::triggerWait ]" << "Exit CApplicationInfo::triggerWait()";
}

void CApplicationInfo::updateDownloadProgress(const double& progress) {
  CApplicationInfoPrivate* d = mpPrivate.get();
  const char* const kTag = "[ CApplicationInfo::updateDownloadProgress ]";
  qInfo() << kTag << "Enter CApplicationInfo::updateDownloadProgress()";
  d->mItemStatus = CApplicationInfoEnum::Progress;
  qInfo() << kTag << "[Progress] mpPrivate->mItemStatus = " << d->mItemStatus;
  qInfo() << kTag << "[Progress] statusUpdated index = " << d->mIndex;
  // The progress is stored before the signal so a listener that reads the role on receipt sees the
  // new value.
  d->mDownloadProgress = progress;
  emit statusUpdated(d->mIndex);
  qInfo() << kTag << "Exit CApplicationInfo::updateDownloadProgress()";
}

int CApplicationInfo::getSupportMonitorStatus(const QString& modelName) {
  // The name is lower-cased before lookup, so "ZB27Q" is checked as "zb27q". The installed set is
  // checked first, so a model in both sets reports CurrentInstalledSupport.
  const QString kName = modelName.toLower();
  if (mpPrivate->mRecord.installedSupportMonitors.contains(kName))
    return CApplicationInfoEnum::CurrentInstalledSupport;
  if (mpPrivate->mRecord.latestSupportMonitors.contains(kName)) return CApplicationInfoEnum::LatestSupport;
  return CApplicationInfoEnum::NotSupport;
}

// The returned reference points into this entry's record. The installed set it refers to is
// replaced whenever loadLocalSupportMonitor runs.
const QSet<QString>& CApplicationInfo::getLatestSupportMonitors() { return mpPrivate->mRecord.latestSupportMonitors; }
const QSet<QString>& CApplicationInfo::getInstalledSupportMonitors() {
  return mpPrivate->mRecord.installedSupportMonitors;
}
QString CApplicationInfo::getDisplayName() { return mpPrivate->mRecord.displayName; }
QString CApplicationInfo::getProcessName() { return mpPrivate->mRecord.processName; }
QString CApplicationInfo::getAlternativeProcessName() { return mpPrivate->mRecord.alternativeProcessName; }
QString CApplicationInfo::getCurrentVersion() { return mpPrivate->mCurrentVersion; }
QString CApplicationInfo::getLatestVersion() { return mpPrivate->mLatestVersion; }
bool CApplicationInfo::getIsSupportAllMonitors() { return mpPrivate->mRecord.isSupportAllMonitors; }
// No arguments are ever supplied: the list is always empty.
QStringList CApplicationInfo::getExecuteArguments() { return {}; }
QString CApplicationInfo::getInstallLocation() { return mpPrivate->mInstallLocation; }

bool CApplicationInfo::getIsForceUpdateByRemote() {
  CApplicationInfoPrivate* d = mpPrivate.get();
  // No forced version means no forced update. Otherwise the entry must be installed, and the
  // answer is true only when the current version is strictly lower, for example current "2.0.1"
  // against forced "2.1".
  if (d->mForceUpdateVersion.isEmpty()) return false;
  if (!d->isAppInstalled()) return false;
  const QVersionNumber kCurrent = QVersionNumber::fromString(d->mCurrentVersion);
  const QVersionNumber kForced = QVersionNumber::fromString(d->mForceUpdateVersion);
  qInfo() << "[ CApplicationInfo::getIsForceUpdateByRemote ]"
          << "current version: " << d->mCurrentVersion << "| force update version: " << d->mForceUpdateVersion;
  return QVersionNumber::compare(kCurrent, kForced) < 0;
}

double CApplicationInfo::getDownloadProgress() { return mpPrivate->mDownloadProgress; }
QString CApplicationInfo::getProductCode() { return mpPrivate->mProductCode; }
int CApplicationInfo::getIndex() const { return mpPrivate->mIndex; }
int CApplicationInfo::getItemStatus() const { return mpPrivate->mItemStatus; }
