#pragma once

// A CHidlane on a private install folder: the Nodewire stand-in (or a variant) at
// PlugIn/Hidlane/libNodewire.so, a desk of HID devices, the settings file "Setting.ini"
// and the log "IspLog.txt" beside them, a fake clock and sleeper, and Nodewire's call log.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CHidlane.h"
#include "burnplug/CallLog.h"
#include "clock/FakeClock.h"
#include "desk/DeskBuilder.h"
#include "testsupport/InstallFolder.h"

class HidlaneHarness {
 public:
  static constexpr const char* kNodewire = "PlugIn/Hidlane/libNodewire.so";

  // hid1 (instance 11, 1a40:0101, level 2 port 1) answers probes at 0x64 and has scaler s1
  // behind it (flash image "s1.bin"); hub0 (instance 10, a USB2 hub); hid2 (instance 12,
  // same ids, level 2 port 2) answers no probe.
  static simdesk::DeskBuilder DefaultDesk();

  // kLibrary below the build's bin folder; empty leaves the library out.
  explicit HidlaneHarness(const simdesk::DeskBuilder& kDesk = DefaultDesk(), const std::string& kLibrary = kNodewire);
  ~HidlaneHarness();

  linkpost::CHidlane& Hidlane() { return *mHidlane; }
  platform::FakeClock& Clock() { return mClock; }
  const testsupport::InstallFolder& Folder() const { return mFolder; }

  // Replaces section "Linkpost" of the settings file by these "key=value" lines.
  void Settings(const std::string& kLines) const;
  // Opens hid1 by its instance, without listing.
  void SettingsForHid1() const { Settings("bUseDevInstOpenDev=1\nulDevInst=11\n"); }
  void ChangeDesk(const std::function<void(simdesk::Desk&)>& kChange) const;

  std::vector<simstandin::LoggedCall> Calls() const;
  std::vector<std::string> CallNames() const;
  // "slave/mode/speed" of each NW_I2CConfig call.
  std::vector<std::string> Configs() const;
  void ClearCalls() const;
  // The log's lines without their time stamps and line ends.
  std::vector<std::string> LogLines() const;

 private:
  testsupport::InstallFolder mFolder;
  platform::FakeClock mClock;
  std::unique_ptr<linkpost::CHidlane> mHidlane;
};
