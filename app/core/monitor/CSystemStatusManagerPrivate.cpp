/*
 * Fills the trigger and getter tables for the two flags and keeps one reason set per flag. Setting
 * a reason twice keeps a single entry, and clearing one not held does nothing; statusChanged is
 * emitted on each trigger even when the set is unchanged.
 */
#include "CSystemStatusManagerPrivate.h"

#include <QDebug>

#include "CSystemStatusEnum.h"
#include "CSystemStatusManager.h"

CSystemStatusManagerPrivate::CSystemStatusManagerPrivate(CSystemStatusManager* owner) : q(owner) {
  triggerTable.insert(CSystemStatusEnum::ShowLoadingMask, [this](const int& kEvent, bool show) {
    handleShowLoadingMaskTrigger(kEvent, show);
  });
  triggerTable.insert(CSystemStatusEnum::ShowNetworkDisconnect,
                      [this](const int& kEvent, bool show) {
                        handleNetworkDisconnectTrigger(kEvent, show);
                      });
  getterTable.insert(CSystemStatusEnum::ShowLoadingMask,
                     [this] { return !loadingMaskReasons.isEmpty(); });
  getterTable.insert(CSystemStatusEnum::ShowNetworkDisconnect,
                     [this] { return !disconnectReasons.isEmpty(); });
}

void CSystemStatusManagerPrivate::handleShowLoadingMaskTrigger(const int& kEventType, bool show) {
  qInfo() << "[" << "CSystemStatusManagerPrivate::handleShowLoadingMaskTrigger" << "]" << kEventType
          << show;
  if (show) {
    // E.g. with MonitorSync and ApplicationLoad both set, clearing MonitorSync leaves the mask on
    // until ApplicationLoad is cleared too.
    loadingMaskReasons.insert(kEventType);
  } else {
    loadingMaskReasons.remove(kEventType);
  }
  emit q->statusChanged(CSystemStatusEnum::ShowLoadingMask);
}

void CSystemStatusManagerPrivate::handleNetworkDisconnectTrigger(const int& kEventType, bool show) {
  if (show) {
    disconnectReasons.insert(kEventType);
  } else {
    disconnectReasons.remove(kEventType);
  }
  emit q->statusChanged(CSystemStatusEnum::ShowNetworkDisconnect);
}
