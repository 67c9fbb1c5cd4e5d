#pragma once

#include <functional>
#include <vector>

// One system event's handler: callbacks run as soon as the event arrives, and delayed
// callbacks run once the event has been quiet for the debounce time.
class CHyperSystemEventHandler {
 public:
  using Callbacks = std::vector<std::function<void()>>;

  virtual ~CHyperSystemEventHandler();
  virtual void setEventCallbacks(const Callbacks& kCallbacks);
  virtual void setDelayedCallbacks(const Callbacks& kCallbacks);

 protected:
  void runEventCallbacks();
  void runDelayedCallbacks();

 private:
  Callbacks mEventCallbacks;
  Callbacks mDelayedCallbacks;
};
