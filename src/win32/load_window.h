#pragma once

#include <windows.h>

#include "app/control_table.h"

namespace quorvella {

// Builds a window from its table: the window, fixed in size and centred on the primary
// screen; its controls in reverse table order, each in its parent; stacked with the first row
// on top; shown or hidden as their rows say. Raises its Created event, then shows the window,
// which gives the focus to the first control in tab order. Gives the window, or null when it
// or one of its controls cannot be made.
HWND LoadWin32Window(const WindowTable& table);

}  // namespace quorvella
