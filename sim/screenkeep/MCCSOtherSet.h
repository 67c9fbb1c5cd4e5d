#pragma once

// Raw VCP access to one displayer over DDC/CI. Owned by its Displayer; every call goes to
// the desk afresh, so fault switches and values set by other processes are seen at once.

#include <memory>

struct ScreenkeepLink;

class MCCSOtherSet {
 public:
  explicit MCCSOtherSet(std::shared_ptr<ScreenkeepLink> pLink);
  ~MCCSOtherSet();
  MCCSOtherSet(const MCCSOtherSet&) = delete;
  MCCSOtherSet& operator=(const MCCSOtherSet&) = delete;

  // Reads VCP code: true with current and maximum set on an answer; false (both untouched)
  // when the monitor does not answer, is busy or lacks the code, or when the entry was
  // initialised without DDC/CI (ScreenkeepInit::DisplayList). replyDelayMs and attempts
  // are the bus timing of a real link (the scan passes 10 and 5); the desk answers at once
  // and every call is exactly one transfer, so a desk read that fails N times fails the
  // next N calls.
  bool GetVCP(unsigned char code, int& current, int& maximum, int replyDelayMs, int attempts);

 private:
  std::shared_ptr<ScreenkeepLink> mpLink;
};
