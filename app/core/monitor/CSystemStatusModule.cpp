/*
 * Forwards every call to the shared status manager and reads the two flags through getStatus; the
 * property notifications come from the private object, which relays the manager's statusChanged.
 */
#include "CSystemStatusModule.h"

#include "CSystemStatusEnum.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModulePrivate.h"

CSystemStatusModule::CSystemStatusModule(std::shared_ptr<CSystemStatusManager> manager,
                                         QObject* parent)
    : QObject(parent), d(new CSystemStatusModulePrivate(this, std::move(manager))) {}

CSystemStatusModule::~CSystemStatusModule() { delete d; }

void CSystemStatusModule::setMonitorModule(std::shared_ptr<CMonitorModule> module) {
  d->manager->setMonitorModule(std::move(module));
}

void CSystemStatusModule::initialize() { d->manager->initialize(); }

// A kStatusType other than the two flags is logged and ignored by the manager.
void CSystemStatusModule::triggerStatus(int kStatusType, const int& kEventType, bool show) {
  d->manager->triggerStatus(kStatusType, kEventType, show);
}

bool CSystemStatusModule::showLoadingMask() const {
  return d->manager->getStatus(CSystemStatusEnum::ShowLoadingMask);
}

bool CSystemStatusModule::showNetworkDisconnect() const {
  return d->manager->getStatus(CSystemStatusEnum::ShowNetworkDisconnect);
}
