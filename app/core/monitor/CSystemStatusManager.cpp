/*
 * Dispatches status queries and triggers through tables held by the private object, keyed by
 * status type, logging and ignoring unknown types. initialize ties the monitor module's sync start
 * and end signals to the MonitorSync reason of the loading mask, so setMonitorModule must come
 * first. A trigger runs at once on the private object's thread and is queued there from any other
 * thread.
 */
#include "CSystemStatusManager.h"

#include <QDebug>
#include <QThread>

#include "CMonitorModule.h"
#include "CSystemStatusEnum.h"
#include "CSystemStatusManagerPrivate.h"

CSystemStatusManager::CSystemStatusManager() : d(new CSystemStatusManagerPrivate(this)) {}

CSystemStatusManager::~CSystemStatusManager() { delete d; }

bool CSystemStatusManager::getStatus(const int& kStatusType) {
  const auto kIt = d->getterTable.constFind(kStatusType);
  if (kIt == d->getterTable.constEnd()) {
    qWarning() << "[" << "CSystemStatusManager::getStatus" << "]" << "Invalid status type:"
               << kStatusType;
    return false;
  }
  // True while the flag's reason set is not empty.
  return kIt.value()();
}

void CSystemStatusManager::setMonitorModule(std::shared_ptr<CMonitorModule> module) {
  d->monitorModule = std::move(module);
}

void CSystemStatusManager::initialize() {
  if (!d->monitorModule) {
    qWarning() << "[" << "CSystemStatusManager::initialize" << "]" << "MonitorModule is null";
    return;
  }
  CSystemStatusManagerPrivate* priv = d;
  // The private object is the context, so the connection ends when it is deleted and a signal
  // emitted on another thread is queued to its thread.
  connect(d->monitorModule.get(), &CMonitorModule::monitorSyncStarted, d, [priv] {
    priv->handleShowLoadingMaskTrigger(CSystemStatusEnum::MonitorSync, true);
  });
  connect(d->monitorModule.get(), &CMonitorModule::monitorSyncEnded, d, [priv] {
    priv->handleShowLoadingMaskTrigger(CSystemStatusEnum::MonitorSync, false);
  });
  qInfo() << "[" << "CSystemStatusManager::initialize" << "]" << "Success!";
}

void CSystemStatusManager::triggerStatus(const int& kStatusType, const int& kEventType,
                                         const bool& kShow) {
  const auto kIt = d->triggerTable.constFind(kStatusType);
  if (kIt == d->triggerTable.constEnd()) {
    qWarning() << "[" << "CSystemStatusManager::triggerStatus" << "]" << "Invalid status type:"
               << kStatusType;
    return;
  }
  // The reason sets belong to the GUI thread; a trigger from a pool or the connectivity
  // thread is carried there instead of racing its reads.
  if (QThread::currentThread() == d->thread()) {
    kIt.value()(kEventType, kShow);
    return;
  }
  // The trigger and arguments are copied because the references passed in need not outlive the
  // queued call.
  auto trigger = kIt.value();
  const int kEvent = kEventType;
  const bool kShowCopy = kShow;
  QMetaObject::invokeMethod(
      d, [trigger, kEvent, kShowCopy] { trigger(kEvent, kShowCopy); }, Qt::QueuedConnection);
}
