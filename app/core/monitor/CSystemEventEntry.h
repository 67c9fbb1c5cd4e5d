#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "CHyperSystemEventHandler.h"
#include "CSystemEventType.h"

class CQTimerConnector;

// One handler per system event type.
class CSystemEventEntry {
 public:
  using TimerFactory = std::function<std::shared_ptr<CQTimerConnector>()>;

  // timerFactory makes the debounce timer of a display-change handler (a CQTimerConnector
  // when none is given).
  explicit CSystemEventEntry(TimerFactory timerFactory = TimerFactory());
  virtual ~CSystemEventEntry();

  void registerSystemEventAndCallBack(const CSystemEventType& kType,
                                      const CHyperSystemEventHandler::Callbacks& kEventCallbacks,
                                      const CHyperSystemEventHandler::Callbacks& kDelayedCallbacks);
  std::shared_ptr<CHyperSystemEventHandler> handler(CSystemEventType type) const;

 private:
  TimerFactory mTimerFactory;
  std::unordered_map<CSystemEventType, std::shared_ptr<CHyperSystemEventHandler>> mHandlers;
};
