#pragma once

// Signalmast over the operating system's display monitors and monitor configuration.
//
// The physical-monitor handles it obtains are its own to release: a display monitor's
// further physical monitors at once, each listed handle when its item is freed, and the rest
// when the object goes. A released handle that was selected is no longer selected.

#include <set>

#include "SignalmastBase.h"

namespace osdisplay {
class DisplaySystem;
}
namespace platform {
class Sleeper;
}

class SignalmastWin final : public SignalmastBase {
 public:
  static constexpr int kCapabilityLengthTries = 3;
  static constexpr int kCapabilityRetryMs = 100;

  SignalmastWin(const osdisplay::DisplaySystem& kSystem, platform::Sleeper& sleeper);
  ~SignalmastWin() override;
  SignalmastWin(const SignalmastWin&) = delete;
  SignalmastWin& operator=(const SignalmastWin&) = delete;

  SignalmastBase* SetHandle(SignalmastItem* pItem) override;
  bool GetAllHandles(std::vector<SignalmastItem*>& items) override;
  bool GetVCP(unsigned char code, int& current, int& maximum) override;
  bool SetVCP(unsigned char code, int value) override;
  bool GetCapabilityString(std::string& text) override;

  SignalmastHandle Selected() const { return mSelected; }

 private:
  void Release(SignalmastHandle handle);

  const osdisplay::DisplaySystem& mSystem;
  platform::Sleeper& mSleeper;
  SignalmastHandle mSelected = nullptr;
  std::set<SignalmastHandle> mOwned;
};
