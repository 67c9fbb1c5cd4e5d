#pragma once

// The exports of libLinkpostDialogs.so, the window views of Linkpost's two dialogs. Linkpost
// loads it only when the process may show a window, so that a host without a display never
// maps the widget libraries. Each export runs the caller's function with a window view and
// answers whether it could: with kDialogsShown the function ran once; otherwise it did not
// run, and pReason (reasonSize bytes, terminated) says why.

#include <cstddef>

namespace linkpost {

class OptionDialogView;
class DeviceChooserView;

using RunWithOptionView = void (*)(OptionDialogView& view, void* pContext);
using RunWithChooserView = void (*)(DeviceChooserView& view, void* pContext);

constexpr int kDialogsShown = 0;
constexpr int kDialogsNoWindow = 1;
constexpr int kDialogsFailed = 2;

constexpr const char* kDialogsLibrary = "libLinkpostDialogs.so";
constexpr const char* kShowOptionDialogExport = "LinkpostShowOptionDialog";
constexpr const char* kShowDeviceChooserExport = "LinkpostShowDeviceChooser";

using ShowOptionDialogFunction = int (*)(RunWithOptionView run, void* pContext, char* pReason, size_t reasonSize);
using ShowDeviceChooserFunction = int (*)(RunWithChooserView run, void* pContext, char* pReason, size_t reasonSize);

}  // namespace linkpost
