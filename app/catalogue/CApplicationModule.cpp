/*
 * Wraps CApplicationManager for QML and the application core: nearly every method forwards to the
 * manager unchanged, while the private object relays three manager signals as the module's own.
 * The module owns its private object, which holds the manager and the list model by shared
 * pointer. Each download request gets fresh temporary-folder and file connectors.
 * installEachAppsForceUpdate resets the batch counters, collects the batch members not yet
 * installed and starts their downloads only when none of them is running; otherwise it emits
 * applicationsRunning with ForceUpdate and the running names.
 */
#include "CApplicationModule.h"

#include <QDebug>
#include <algorithm>

#include "CApplicationInfoEnum.h"
#include "CApplicationManager.h"
#include "CApplicationModulePrivate.h"
#include "CQFileConnector.h"
#include "CQTemporaryDirConnector.h"

// The relays connect to this private object as receiver, so Qt drops them when the module's
// destructor deletes it.
CApplicationModulePrivate::CApplicationModulePrivate(std::shared_ptr<CApplicationManager> pManager,
                                                     std::shared_ptr<CApplicationListModel> pListModel,
                                                     CApplicationModule* pPublic)
    : QObject(nullptr),
      mpApplicationManager(std::move(pManager)),
      mpApplicationListModel(std::move(pListModel)),
      mpPublic(pPublic) {
  CApplicationManager* pManagerObject = mpApplicationManager.get();
  connect(pManagerObject, &CApplicationManager::applicationDownloadFailed, this,
          &CApplicationModulePrivate::handleApplicationDownloadFailed);
  connect(pManagerObject, &CApplicationManager::eachAppsForceUpdateStatusChanged, this,
          &CApplicationModulePrivate::handleEachAppsForceUpdateStatusChanged);
  connect(pManagerObject, &CApplicationManager::downloadProgressEachAppsForceUpdateChanged, this,
          &CApplicationModulePrivate::handleDownloadProgressEachAppsForceUpdateChanged);
}

void CApplicationModulePrivate::handleApplicationDownloadFailed() { emit mpPublic->applicationDownloadFailed(); }
void CApplicationModulePrivate::handleEachAppsForceUpdateStatusChanged() {
  emit mpPublic->eachAppsForceUpdateStatusChanged();
}
void CApplicationModulePrivate::handleDownloadProgressEachAppsForceUpdateChanged() {
  emit mpPublic->downloadProgressEachAppsForceUpdateChanged();
}

CApplicationModule::CApplicationModule(std::shared_ptr<CApplicationManager> pManager,
                                       std::shared_ptr<CApplicationListModel> pListModel, QObject* pParent)
    : QObject(pParent), mpPrivate(new CApplicationModulePrivate(std::move(pManager), std::move(pListModel), this)) {}

CApplicationModule::~CApplicationModule() { delete mpPrivate; }

void CApplicationModule::openApplicationByIndex(int kIndex) { mpPrivate->mpApplicationManager->openApplicationByIndex(kIndex); }
void CApplicationModule::initialize() { mpPrivate->mpApplicationManager->initialize(); }

// New connectors are made on every call, so two downloads never share a connector object; the
// manager's return code passes through unchanged.
int CApplicationModule::downloadApplicationByIndex(int kIndex) {
  qInfo() << "[ CApplicationModule::downloadApplicationByIndex ]"
          << "CApplicationModule::downloadApplicationByIndex(" << kIndex << ")";
  return mpPrivate->mpApplicationManager->downloadApplicationByIndex(
      kIndex, std::make_shared<CQTemporaryDirConnector>(), std::make_shared<CQFileConnector>());
}

void CApplicationModule::uninstallApplicationByIndex(int kIndex) {
  mpPrivate->mpApplicationManager->uninstallApplicationByIndex(kIndex);
}

int CApplicationModule::getApplicationSupportMonitorStatusByIndex(int kIndex, QString kModelName) {
  return mpPrivate->mpApplicationManager->getApplicationSupportMonitorByIndex(kIndex, kModelName);
}

void CApplicationModule::setApplicationBasicPropertiesList(const std::vector<CApplicationBasicProperties>& list,
                                                           const bool& isNetworkConnected) {
  mpPrivate->mpApplicationManager->setApplicationBasicPropertiesList(list, isNetworkConnected);
}

void CApplicationModule::setMonitorModule(std::shared_ptr<CMonitorModule> pMonitorModule) {
  mpPrivate->mpApplicationManager->setMonitorModule(std::move(pMonitorModule));
}

bool CApplicationModule::getIsApplicationSupportMonitorConnected(int kIndex) {
  return mpPrivate->mpApplicationManager->getIsApplicationSupportMonitorConnected(kIndex);
}

void CApplicationModule::restartDownloadApplications() { mpPrivate->mpApplicationManager->restartDownloadApplications(); }
void CApplicationModule::stopAllDownloads() { mpPrivate->mpApplicationManager->stopAllDownloads(); }

int CApplicationModule::getApplicationForceUpdateStatus(int kIndex) {
  return mpPrivate->mpApplicationManager->getApplicationForceUpdateStatus(kIndex);
}

void CApplicationModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pManager) {
  mpPrivate->mpApplicationManager->setGoogleAnalyticsManager(std::move(pManager));
}

void CApplicationModule::setEachAppsForceUpdateStatus(int kStatus) {
  mpPrivate->mpApplicationManager->setEachAppsForceUpdateStatus(kStatus);
}

void CApplicationModule::checkEachAppsForceUpdate() { mpPrivate->mpApplicationManager->checkEachAppsForceUpdate(); }

// Only checks and starts nothing. On -2 it also emits applicationsRunning with InstallAll and the
// names the manager appended, in index order.
int CApplicationModule::checkInstallAll(std::vector<int> app_index_list) {
  QStringList names;
  const int kResult = mpPrivate->mpApplicationManager->checkApplicationsRunning(app_index_list, names);
  if (kResult == -2) emit applicationsRunning(InstallAll, names);
  return kResult;
}

int CApplicationModule::getEachAppsForceUpdateStatus() { return mpPrivate->mpApplicationManager->getEachAppsForceUpdateStatus(); }

void CApplicationModule::installEachAppsForceUpdate() {
  const char* const kTag = "[ CApplicationModule::installEachAppsForceUpdate ]";
  CApplicationManager* pManager = mpPrivate->mpApplicationManager.get();
  // Both lists are copies taken once, so later changes in the manager do not alter this pass.
  const CApplicationManager::ForceUpdateApplications kBatch = pManager->getForceUpdateApplications();
  const QSet<int> kInstalled = pManager->getForceUpdateInstalledIndexes();
  setEachAppsForceUpdateStatus(CApplicationInfoEnum::Downloading);
  // Both counters start at the number already installed. With a batch of 5 and 2 installed, both
  // start at 2 and only the other 3 are downloaded.
  pManager->setForceUpdateInstalledCount(kInstalled.size());
  pManager->setForceUpdateDownloadedCount(kInstalled.size());
  pManager->clearForceUpdateFailedIndexes();
  qInfo() << kTag << "installEachAppsForceUpdate : size of force update" << kBatch.size();
  qInfo() << kTag << "installEachAppsForceUpdate : size of force update Apps Install Finished List" << kInstalled.size();
  std::vector<int> indexes;
  for (const auto& kMember : kBatch) {
    // Members are keyed by index; indexes in the installed set are skipped.
    if (!kInstalled.contains(kMember.first)) indexes.push_back(kMember.first);
  }
  // Ascending order makes the running check and its names follow index order.
  std::sort(indexes.begin(), indexes.end());
  QStringList names;
  // If any remaining member runs, nothing is downloaded; the status set to Downloading and the
  // reset counters stay as they are.
  if (pManager->checkApplicationsRunning(indexes, names) == -2) {
    emit applicationsRunning(ForceUpdate, names);
    return;
  }
  // Goes through the module's own download method, so each index gets fresh connectors; a failed
  // queue for one index does not stop the rest.
  for (const int kIndex : indexes) downloadApplicationByIndex(kIndex);
}

double CApplicationModule::getDownloadProgressEachAppsForceUpdate() {
  return mpPrivate->mpApplicationManager->getDownloadProgressEachAppsForceUpdate();
}

// Raw pointer for QML; the list model lives at least as long as the module, which keeps a shared
// pointer to it.
CApplicationListModel* CApplicationModule::applicationListModel() const {
  return mpPrivate->mpApplicationListModel.get();
}
