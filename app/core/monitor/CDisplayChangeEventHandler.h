#pragma once

#include <memory>

#include "CHyperSystemEventHandler.h"

class CQTimerConnector;
class CDisplayChangeEventHandlerPrivate;

// The display-change event: a screen added or removed, or a screen's geometry changed. The
// event callbacks run at once; every further change restarts the debounce timer, and the
// delayed callbacks run on the GUI thread once the changes have been quiet for 5000 ms.
class CDisplayChangeEventHandler : public CHyperSystemEventHandler {
 public:
  static constexpr int kDebounceMilliseconds = 5000;

  explicit CDisplayChangeEventHandler(std::shared_ptr<CQTimerConnector> timer);
  ~CDisplayChangeEventHandler() override;

  // What every screen signal calls; also the way in for tests and other event sources.
  void handleDisplayChange();

 private:
  friend class CDisplayChangeEventHandlerPrivate;
  std::unique_ptr<CDisplayChangeEventHandlerPrivate> d;
};
