#pragma once

// The views of a program without a user interface: each dialog answers as a user who
// presses Cancel, so a device choice that needs a person ends with its cancel code and
// the option dialog changes nothing.

#include "DeviceChooser.h"
#include "OptionDialog.h"

namespace linkpost {

class HeadlessChooserView final : public DeviceChooserView {
 public:
  void ShowEntries(const std::vector<std::u16string>&, int) override {}
  void RunModal(DeviceChooser& chooser) override { chooser.Cancel(); }
};

class HeadlessOptionView final : public OptionDialogView {
 public:
  void SetEnabled(int, bool) override {}
  void SetChecked(int, bool) override {}
  void SetText(int, const std::u16string&) override {}
  void SetEntries(int, const std::vector<std::u16string>&, int) override {}
  void SetSlider(int, int, int, int, int) override {}
  void ShowMessage(const std::u16string&) override {}
  void RunModal(OptionDialog& dialog) override { dialog.Cancel(); }
};

}  // namespace linkpost
