#pragma once

// The standard monitor controls of one displayer (refresh rate, firmware version).
// Owned by its Displayer; every call reads the desk afresh.

#include <memory>

struct ScreenkeepLink;

class MCCSControlSet {
 public:
  explicit MCCSControlSet(std::shared_ptr<ScreenkeepLink> pLink);
  ~MCCSControlSet();
  MCCSControlSet(const MCCSControlSet&) = delete;
  MCCSControlSet& operator=(const MCCSControlSet&) = delete;

  // Writes the vertical refresh rate in hertz into rate and returns true. A failed read
  // writes 0 (callers treat 0 as the failure) and returns false.
  bool GetVerticalFrequency(float& rate);

  // Reads the firmware level (VCP 0xC9): major gets bits 8 to 15 of its current value,
  // minor bits 0 to 7. False (both untouched) when the monitor does not answer.
  bool GetFirmwareVersion(int& major, int& minor);

 private:
  std::shared_ptr<ScreenkeepLink> mpLink;
};
