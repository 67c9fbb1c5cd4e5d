/*
 * Forwards every catalogue call to the shared manager and routes the manager's two signals through
 * the private object, which re-emits them as the module's own.
 */
#include "catalogue/CRemoteDataModule.h"

#include "catalogue/CRemoteDataManager.h"
#include "catalogue/CRemoteDataModulePrivate.h"

CRemoteDataModule::CRemoteDataModule(std::shared_ptr<CRemoteDataManager> kManager, QObject* kParent)
    : QObject(kParent), mpPrivate(new CRemoteDataModulePrivate(this, std::move(kManager))) {
  // Auto connections: a signal emitted on a thread other than the private object's arrives queued
  // on the private object's thread.
  connect(mpPrivate->mpManager.get(), &CRemoteDataManager::exploreContentChanged, mpPrivate,
          &CRemoteDataModulePrivate::handleExploreContentChanged);
  connect(mpPrivate->mpManager.get(), &CRemoteDataManager::resyncDataTimeout, mpPrivate,
          &CRemoteDataModulePrivate::handleResyncDataTimeout);
}

CRemoteDataModule::~CRemoteDataModule() { delete mpPrivate; }

// Blocks for the whole load, like the manager's call it forwards to.
bool CRemoteDataModule::fetchRemoteData() { return mpPrivate->mpManager->fetchRemoteData(); }

std::vector<CApplicationBasicProperties> CRemoteDataModule::getApplicationBasicPropertiesList() {
  return mpPrivate->mpManager->getApplicationBasicPropertiesList();
}

std::vector<CApplicationDetailProperties> CRemoteDataModule::getApplicationDetailPropertiesList() {
  return mpPrivate->mpManager->getApplicationDetailPropertiesList();
}

QHash<QString, QByteArray> CRemoteDataModule::getApplicationIconDataHash() {
  return mpPrivate->mpManager->getApplicationIconDataHash();
}

void CRemoteDataModule::setLocalIconPathHash(QHash<QString, QString> kLocalIconPathHash) {
  mpPrivate->mpManager->setLocalIconPathHash(std::move(kLocalIconPathHash));
}

void CRemoteDataModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  mpPrivate->mpManager->setRemoteInfo(std::move(kRemoteInfo));
}

// The manager's result is dropped; an out-of-range value is only logged there, and the old
// interval stays.
void CRemoteDataModule::setResyncDataTime(int kSeconds) {
  mpPrivate->mpManager->setResyncDataTime(kSeconds);
}

void CRemoteDataModule::startResyncTimer() { mpPrivate->mpManager->startResyncTimer(); }

QVariantList CRemoteDataModule::getExplorePosts() { return mpPrivate->mpManager->getExplorePosts(); }

QVariantList CRemoteDataModule::getExploreVideos() {
  return mpPrivate->mpManager->getExploreVideos();
}
