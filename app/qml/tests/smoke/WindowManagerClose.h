#pragma once

// Closes a program's windows the way an X window manager does when the user closes one (the
// title bar's close button, Alt+F4, the taskbar): a WM_DELETE_WINDOW message from the
// WM_PROTOCOLS set, sent to each of the program's shown top-level windows that a window manager manages.
#include <cstdint>

// The number of windows of the process that were asked to close; 0 when none is shown yet,
// -1 when the display cannot be reached.
int closeWindowsOfProcess(std::int64_t processId);
