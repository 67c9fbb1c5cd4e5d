/*
 * Presenter of the option dialog: Open loads the saved settings into the boxes and speed slider,
 * Detect binds Nodewire, lists the devices, unbinds again and offers only BB-type records, and
 * Select copies the chosen record's ids, level and port into read-only fields. mRecords holds the
 * listing by value, mShown maps each list entry to its record index, and mSelection indexes
 * mShown; ClearDevices resets all three together. A box click writes its one key at once, while Ok
 * writes the whole settings set with the selected device.
 */
#include "OptionDialog.h"

#include <cstdlib>

#include "text/TextConvert.h"

namespace linkpost {
namespace {

// Formats through int32_t, so record index 2 becomes u"2".
std::u16string Decimal(uint32_t value) { return platform::Utf8ToUtf16(std::to_string(int32_t(value))); }

// Prefixes "0x" to the id field and parses it in base 16, so field 1a40 gives 0x1A40; strtoul
// stops at the first character that is not a hex digit.
uint32_t Hex(const char16_t* pField) {
  const std::string text = "0x" + platform::Utf16ToUtf8(platform::Utf16FromField(pField, kHubIdUnits));
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

}  // namespace

OptionDialog::OptionDialog(CHidlane& hidlane, OptionDialogView& view) : mHidlane(hidlane), mView(view) {}

void OptionDialog::Show() {
  Open();
  mView.RunModal(*this);
}

void OptionDialog::Open() {
  mSettings = mHidlane.ReadSettings();
  // The four fields only show the selected record; the user changes the device by picking a list
  // entry.
  for (const int edit : {kPidEdit, kVidEdit, kLevelEdit, kPortEdit}) mView.SetEnabled(edit, false);
  ClearDevices();
  mView.SetChecked(kAutoDetectBox, mSettings.autoDetectDev);
  mView.SetChecked(kStopIspBox, mSettings.stopIsp);
  mView.SetChecked(kDevInstBox, mSettings.useDevInstOpenDev);
  mView.SetSlider(kSpeedSlider, 0, 3, 1, mHidlane.SpeedIndex());
}

void OptionDialog::Detect() {
  // Unbind runs on this path and right after listing, so Detect never returns with Nodewire still
  // bound.
  if (mHidlane.Bind() != linkpost::kOk) {
    mView.ShowMessage(u"Load Nodewired dll fail!");
    mHidlane.Unbind();
    return;
  }
  // A listing replaces everything shown before it, also when it fails: an entry left from
  // the previous listing would point into records that are gone.
  ClearDevices();
  const int listed = mHidlane.ListDevices(mRecords);
  mHidlane.Unbind();
  if (listed != linkpost::kOk) {
    mRecords.clear();
    mView.ShowMessage(u"Get device info fail!");
    return;
  }
  if (mRecords.empty()) {
    mView.ShowMessage(u"Cannot find device!");
    return;
  }
  std::vector<std::u16string> entries;
  // Only BB records get an entry, labelled with the record index rather than the entry position:
  // types {hub, BB, BB} give mShown {1, 2} and the entries Dev Index: 1 and Dev Index: 2.
  for (uint32_t i = 0; i < mRecords.size(); ++i) {
    if (mRecords[i].type != BB) continue;
    mShown.push_back(i);
    entries.push_back(u"Dev Index: " + Decimal(i));
  }
  mView.ShowMessage(u"Device Count: " + Decimal(static_cast<uint32_t>(mShown.size())));
  mView.SetEntries(kDeviceList, entries, entries.empty() ? -1 : 0);
  if (!entries.empty()) Select(0);
}

void OptionDialog::ClearDevices() {
  mRecords.clear();
  mShown.clear();
  mSelection = -1;
  mView.SetEntries(kDeviceList, {}, -1);
  for (const int edit : {kPidEdit, kVidEdit, kLevelEdit, kPortEdit}) mView.SetText(edit, u"");
}

void OptionDialog::Select(int entry) {
  // An entry out of range, such as -1 for no selection, is ignored and the fields keep what they
  // showed.
  if (entry < 0 || entry >= static_cast<int>(mShown.size())) return;
  mSelection = entry;
  const HubDevInfo& record = mRecords[mShown[static_cast<size_t>(entry)]];
  mView.SetText(kPidEdit, u"0x" + platform::Utf16FromField(record.pid, kHubIdUnits));
  mView.SetText(kVidEdit, u"0x" + platform::Utf16FromField(record.vid, kHubIdUnits));
  mView.SetText(kLevelEdit, Decimal(record.level));
  mView.SetText(kPortEdit, Decimal(record.port));
}

void OptionDialog::WriteNow(const char* pKey, bool value) {
  if (!HidlaneSettings::WriteNumber(mHidlane.SettingsPath(), pKey, value)) {
    mHidlane.Log().Printf("Write setting fail: %s", pKey);
  }
}

// Auto-detect and open-by-instance exclude each other: a refused check is undone in the view and
// nothing is written.
void OptionDialog::AutoDetectClicked(bool checked) {
  if (mSettings.useDevInstOpenDev && checked) {
    mView.ShowMessage(u"Conflict With Use Dev Inst Open Dev!");
    mView.SetChecked(kAutoDetectBox, false);
    return;
  }
  mSettings.autoDetectDev = checked;
  WriteNow("bAutoDectectDev", checked);
}

void OptionDialog::DevInstClicked(bool checked) {
  if (mSettings.autoDetectDev && checked) {
    mView.ShowMessage(u"Conflict With Auto Detect Dev!");
    mView.SetChecked(kDevInstBox, false);
    return;
  }
  mSettings.useDevInstOpenDev = checked;
  WriteNow("bUseDevInstOpenDev", checked);
}

void OptionDialog::StopIspClicked(bool checked) {
  mSettings.stopIsp = checked;
  WriteNow("bStopIsp", checked);
}

void OptionDialog::Ok() {
  // With no selected entry nothing is written here; box changes were already saved by WriteNow.
  if (mSelection < 0 || mSelection >= static_cast<int>(mShown.size())) return;
  const HubDevInfo& record = mRecords[mShown[static_cast<size_t>(mSelection)]];
  // Starts from mSettings so the box states are written too; the speed index is taken from
  // mHidlane, not from the slider.
  HidlaneSettings settings = mSettings;
  settings.pid = Hex(record.pid);
  settings.vid = Hex(record.vid);
  settings.level = record.level;
  settings.port = record.port;
  settings.speedIndex = mHidlane.SpeedIndex();
  std::string failed;
  if (!settings.WriteAll(mHidlane.SettingsPath(), &failed)) {
    mHidlane.Log().Printf("Write setting fail: %s", failed.c_str());
  }
}

}  // namespace linkpost
