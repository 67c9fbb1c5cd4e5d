#pragma once

// Where Linkpost's dialogs get their windows: libLinkpostDialogs.so, loaded on first need and
// only when the process may show a window (a display is named or a Qt GUI already runs), so
// that a host without a display never maps the widget libraries. Once loaded it stays: the
// widget libraries cannot be unloaded and loaded again in one process.

#include <functional>
#include <string>

#include "DeviceChooser.h"
#include "IspLog.h"
#include "LinkpostDialogsApi.h"
#include "OptionDialog.h"

namespace linkpost {

class DialogHost {
 public:
  // kLibrary: absolute path of libLinkpostDialogs.so. Why a window could not be had goes to kLog.
  DialogHost(std::string kLibrary, const IspLog& kLog);

  // Runs kRun with a window view and answers true; false when no window could be had (kRun
  // did not run) or the window failed on the way (logged); the caller then answers headless.
  bool ShowOption(const std::function<void(OptionDialogView&)>& kRun);
  bool ShowChooser(const std::function<void(DeviceChooserView&)>& kRun);

  // A display is named (DISPLAY, WAYLAND_DISPLAY) or Qt's GUI library is already loaded.
  static bool WindowsPossible();

 private:
  bool Load();
  bool Answer(int result, const char* pReason) const;

  std::string mLibraryPath;
  const IspLog& mLog;
  bool mLoadFailed = false;
  ShowOptionDialogFunction mShowOption = nullptr;
  ShowDeviceChooserFunction mShowChooser = nullptr;
};

}  // namespace linkpost
