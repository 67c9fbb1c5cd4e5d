/*
 * Turns the manager's statusChanged into the matching NOTIFY signal on the module, through a table
 * keyed by status type.
 */
#include "CSystemStatusModulePrivate.h"

#include <QDebug>

#include "CSystemStatusEnum.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModule.h"

CSystemStatusModulePrivate::CSystemStatusModulePrivate(CSystemStatusModule* owner,
                                                       std::shared_ptr<CSystemStatusManager> managerIn)
    : manager(std::move(managerIn)), q(owner) {
  notifyTable.insert(CSystemStatusEnum::ShowLoadingMask, [this] { emit q->showLodaingMaskChanged(); });
  notifyTable.insert(CSystemStatusEnum::ShowNetworkDisconnect,
                     [this] { emit q->showNetworkDisconnectChanged(); });
  // With this object as context the connection is removed when it is destroyed, which the module's
  // destructor does.
  connect(manager.get(), &CSystemStatusManager::statusChanged, this,
          &CSystemStatusModulePrivate::handleStatusChanged);
}

void CSystemStatusModulePrivate::handleStatusChanged(int kStatusType) {
  const auto kIt = notifyTable.constFind(kStatusType);
  // An unknown type is logged and no signal is emitted.
  if (kIt == notifyTable.constEnd()) {
    qWarning() << "[" << "CSystemStatusModulePrivate::handleStatusChanged" << "]"
               << "handleStatusChanged: fail to contain:" << kStatusType;
    return;
  }
  kIt.value()();
}
