/*
 * Wires display-change events to the callback factory: the immediate list raises the loading mask,
 * and the delayed list rescans the monitors and then notifies QML.
 */
#include "CSystemEventManager.h"

#include <QDebug>

#include "CSystemEventCallbackFactory.h"
#include "CSystemEventEntry.h"

CSystemEventManager::CSystemEventManager(std::shared_ptr<CSystemEventEntry> entry,
                                         std::shared_ptr<CSystemEventCallbackFactory> callbackFactory)
    : mEntry(std::move(entry)), mCallbackFactory(std::move(callbackFactory)) {}

CSystemEventManager::~CSystemEventManager() = default;

void CSystemEventManager::setMonitorModule(std::shared_ptr<CMonitorModule> module) {
  qInfo() << "[" << "CSystemEventManager::setMonitorModule" << "]" << "setMonitorModule";
  mCallbackFactory->setMonitorModule(std::move(module));
}

void CSystemEventManager::registerEvents() {
  const CHyperSystemEventHandler::Callbacks kEventCallbacks{mCallbackFactory->getLoadingMaskOn()};
  // Order matters: the rescan callback returns only once the new list has been delivered, so the
  // display-changed callback after it sees that list.
  const CHyperSystemEventHandler::Callbacks kDelayedCallbacks{
      mCallbackFactory->getScreenChangeCallBack(), mCallbackFactory->getDisplayChangeCallback()};
  mEntry->registerSystemEventAndCallBack(CSystemEventType::DisplayChange, kEventCallbacks,
                                         kDelayedCallbacks);
}
