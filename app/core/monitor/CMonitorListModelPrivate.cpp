#include "CMonitorListModelPrivate.h"

#include "CMonitorListModel.h"
#include "CMonitorManager.h"

CMonitorListModelPrivate::CMonitorListModelPrivate(CMonitorListModel* model,
                                                   std::shared_ptr<CMonitorManager> managerIn)
    : q(model), manager(std::move(managerIn)) {
  connect(manager.get(), &CMonitorManager::monitorListAboutToChange, this,
          &CMonitorListModelPrivate::handleMonitorListAboutToChange);
  connect(manager.get(), &CMonitorManager::monitorListChanged, this,
          &CMonitorListModelPrivate::handleMonitorListChanged);
}

void CMonitorListModelPrivate::handleMonitorListAboutToChange() {
  if (mResetOpen) return;
  q->beginResetModel();
  mResetOpen = true;
}

void CMonitorListModelPrivate::handleMonitorListChanged() {
  // The manager swaps its list in between its two signals; a reset opened by the first
  // closes here, so views never see the rows change outside a reset.
  if (!mResetOpen) q->beginResetModel();
  mResetOpen = false;
  q->endResetModel();
}
