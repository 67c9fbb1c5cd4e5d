/*
 * Builds and stores system-event handlers keyed by event type and hands them their callbacks. Only
 * DisplayChange creates a handler, each with a fresh debounce timer from the factory; WakeUp only
 * updates the delayed callbacks of a handler already stored under its type.
 */
#include "CSystemEventEntry.h"

#include <QDebug>

#include "CDisplayChangeEventHandler.h"
#include "CQTimerConnector.h"

CSystemEventEntry::CSystemEventEntry(TimerFactory timerFactory)
    : mTimerFactory(std::move(timerFactory)) {
  // An empty factory falls back to one making a CQTimerConnector, so mTimerFactory is always
  // callable.
  if (!mTimerFactory) mTimerFactory = [] { return std::make_shared<CQTimerConnector>(); };
}

CSystemEventEntry::~CSystemEventEntry() = default;

void CSystemEventEntry::registerSystemEventAndCallBack(
    const CSystemEventType& kType, const CHyperSystemEventHandler::Callbacks& kEventCallbacks,
    const CHyperSystemEventHandler::Callbacks& kDelayedCallbacks) {
  switch (kType) {
    case CSystemEventType::DisplayChange: {
      auto handler = std::make_shared<CDisplayChangeEventHandler>(mTimerFactory());
      // Registering DisplayChange again replaces the stored handler for that type.
      mHandlers[kType] = handler;
      handler->setEventCallbacks(kEventCallbacks);
      handler->setDelayedCallbacks(kDelayedCallbacks);
      qInfo() << "[" << "CSystemEventEntry::registerSystemEventAndCallBack::<lambda_1>::operator ()"
              << "]"
              << "registerSystemEventAndCallBack : Register DisplayChangeEventHandler and set callback function";
      return;
    }
    case CSystemEventType::WakeUp: {
      const auto kIt = mHandlers.find(kType);
      // With no WakeUp handler stored, nothing changes apart from the log line.
      if (kIt != mHandlers.end() && kIt->second) kIt->second->setDelayedCallbacks(kDelayedCallbacks);
      qInfo() << "[" << "CSystemEventEntry::registerSystemEventAndCallBack::<lambda_2>::operator ()"
              << "]"
              << "registerSystemEventAndCallBack : Register WakeUpEventHandler and set callback function";
      return;
    }
  }
  // Reached only for a value outside the enum's two cases.
  qWarning() << "[" << "CSystemEventEntry::registerSystemEventAndCallBack" << "]"
             << "registerSystemEventAndCallBack : No System Event in CSystemEventEntry, can not register event";
}

std::shared_ptr<CHyperSystemEventHandler> CSystemEventEntry::handler(CSystemEventType type) const {
  const auto kIt = mHandlers.find(type);
  // nullptr when nothing was registered for the type.
  return kIt == mHandlers.end() ? nullptr : kIt->second;
}
