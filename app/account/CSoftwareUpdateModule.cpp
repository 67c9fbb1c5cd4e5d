/*
 * Exposes a shared update manager to QML. Every getter and slot here forwards straight to the
 * manager held by the private object. The private object turns the manager's status and progress
 * signals into this object's notify signals. It is created in the constructor and deleted in the
 * destructor.
 */
#include "CSoftwareUpdateModule.h"

#include <utility>

#include "CSoftwareUpdateManager.h"
#include "CSoftwareUpdateModulePrivate.h"

CSoftwareUpdateModule::CSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateManager> pManager, QObject* pParent)
    : QObject(pParent), mpPrivate(new CSoftwareUpdateModulePrivate(this, std::move(pManager))) {}

// The private object is a QObject with no parent, so only this delete frees it, and its
// connections to the manager end with it.
CSoftwareUpdateModule::~CSoftwareUpdateModule() { delete mpPrivate; }

int CSoftwareUpdateModule::getStatus() { return mpPrivate->mpManager->getStatus(); }

double CSoftwareUpdateModule::getDownloadProgress() { return mpPrivate->mpManager->getDownloadProgress(); }

void CSoftwareUpdateModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> pRemoteInfo) {
  mpPrivate->mpManager->setRemoteInfo(std::move(pRemoteInfo));
}

void CSoftwareUpdateModule::checkUpdate() { mpPrivate->mpManager->checkUpdate(); }

void CSoftwareUpdateModule::installUpdate() { mpPrivate->mpManager->installUpdate(); }

void CSoftwareUpdateModule::resetStatus() { mpPrivate->mpManager->resetStatus(); }

void CSoftwareUpdateModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pAnalytics) {
  mpPrivate->mpManager->setGoogleAnalyticsManager(std::move(pAnalytics));
}

void CSoftwareUpdateModule::stopDownload() { mpPrivate->mpManager->stopDownload(); }
