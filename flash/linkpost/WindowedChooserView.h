#pragma once

// The chooser view Linkpost gives probing: a window when the process can show one, else the
// headless answer (Cancel).

#include "DialogHost.h"
#include "HeadlessViews.h"

namespace linkpost {

class WindowedChooserView final : public DeviceChooserView {
 public:
  explicit WindowedChooserView(DialogHost& host) : mHost(host) {}

  void ShowEntries(const std::vector<std::u16string>& kEntries, int selected) override {
    mEntries = kEntries;
    mSelection = selected;
  }
  void RunModal(DeviceChooser& chooser) override {
    const bool shown = mHost.ShowChooser([&](DeviceChooserView& window) {
      window.ShowEntries(mEntries, mSelection);
      window.RunModal(chooser);
    });
    if (!shown) mHeadless.RunModal(chooser);
  }

 private:
  DialogHost& mHost;
  HeadlessChooserView mHeadless;
  std::vector<std::u16string> mEntries;
  int mSelection = -1;
};

}  // namespace linkpost
