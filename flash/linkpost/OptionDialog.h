#pragma once

// The option dialog of AdjustOption ("Hidlane Option"): the device that later openings look
// for and the device-choice switches. The presenter holds every rule; a view shows what it
// is told by control id and plays the user's part.

#include <cstdint>
#include <string>
#include <vector>

#include "CHidlane.h"

namespace linkpost {

class OptionDialog;

class OptionDialogView {
 public:
  virtual ~OptionDialogView() = default;
  virtual void SetEnabled(int control, bool enabled) = 0;
  virtual void SetChecked(int control, bool checked) = 0;
  virtual void SetText(int control, const std::u16string& kText) = 0;
  // Replaces the drop-down list; selected -1: none.
  virtual void SetEntries(int control, const std::vector<std::u16string>& kEntries, int selected) = 0;
  virtual void SetSlider(int control, int minimum, int maximum, int lineSize, int position) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const std::u16string& kText) = 0;
  // Runs modally until the presenter's Ok or Cancel.
  virtual void RunModal(OptionDialog& dialog) = 0;
};

class OptionDialog {
 public:
  static constexpr const char16_t* kTitle = u"Hidlane Option";
  enum Control : int {
    kDeviceList = 3019,
    kDetect = 3002,
    kAutoDetectBox = 3020,
    kSpeedSlider = 3003,
    kPidEdit = 3008,
    kVidEdit = 3009,
    kLevelEdit = 3010,
    kPortEdit = 3011,
    kStopIspBox = 3024,
    kDevInstBox = 1000,
    kOkButton = 3004,
    kCancelButton = 3006,
  };

  OptionDialog(CHidlane& hidlane, OptionDialogView& view);
  virtual ~OptionDialog() = default;
  OptionDialog(const OptionDialog&) = delete;
  OptionDialog& operator=(const OptionDialog&) = delete;

  // Opens, runs modally and closes.
  void Show();

  void Open();
  // The user's actions are virtual so that a view built into another library reaches this
  // object's own code without linking a second copy of it.
  virtual void Detect();
  virtual void Select(int entry);
  virtual void AutoDetectClicked(bool checked);
  virtual void DevInstClicked(bool checked);
  virtual void StopIspClicked(bool checked);
  virtual void Ok();
  virtual void Cancel() {}

  // The records held and the record indices behind the list entries.
  const std::vector<HubDevInfo>& Records() const { return mRecords; }
  const std::vector<uint32_t>& Shown() const { return mShown; }
  int Selection() const { return mSelection; }

 private:
  void WriteNow(const char* pKey, bool value);
  // Empties the records, the list and the fields shown for the selected entry.
  void ClearDevices();

  CHidlane& mHidlane;
  OptionDialogView& mView;
  HidlaneSettings mSettings;
  std::vector<HubDevInfo> mRecords;
  std::vector<uint32_t> mShown;
  int mSelection = -1;
};

}  // namespace linkpost
