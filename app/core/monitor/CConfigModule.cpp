/*
 * Each method forwards at once to the shared manager and moves its argument along, so modules over
 * one manager see the same values and the same file. The manager is not checked for null.
 */
#include "CConfigModule.h"

#include "CConfigManager.h"

CConfigModule::CConfigModule(std::shared_ptr<CConfigManager> manager, QObject* parent)
    : QObject(parent), mManager(std::move(manager)) {}

CConfigModule::~CConfigModule() = default;

void CConfigModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  mManager->setRemoteInfo(std::move(remoteInfo));
}

void CConfigModule::initialize() { mManager->initialize(); }

QVariant CConfigModule::getValue(int kDataType) { return mManager->getValue(kDataType); }

void CConfigModule::setValue(int kDataType, QVariant kData) {
  // Through the manager, every call also rewrites the configuration file.
  mManager->setValue(kDataType, std::move(kData));
}

void CConfigModule::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module) {
  mManager->setRemoteDataModule(std::move(module));
}

void CConfigModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  mManager->setGoogleAnalyticsManager(std::move(manager));
}
