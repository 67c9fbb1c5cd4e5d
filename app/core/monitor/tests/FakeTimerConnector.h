/*
 * Records each start with its interval and counts the stops, so tests can check the debounce
 * without waiting.
 */
#pragma once

#include <QList>

#include "CQTimerConnector.h"

// A timer that fires only when the test says so.
class FakeTimerConnector : public CQTimerConnector {
 public:
  void stop() override {
    active = false;
    ++stops;
  }
  void setSingleShot(bool singleShot) override { this->singleShot = singleShot; }
  void start(int milliseconds) override {
    active = true;
    starts.append(milliseconds);
  }
  bool isActive() override { return active; }
  // A single-shot timer goes inactive before timeout is emitted, as a real one would.
  void fire() {
    if (singleShot) active = false;
    emit timeout();
  }

  bool active = false;
  bool singleShot = false;
  int stops = 0;
  QList<int> starts;
};
