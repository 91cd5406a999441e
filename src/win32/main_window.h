#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/control_table.h"

namespace quorvella {

// What the Win32 window keeps beside its controls: the controls by window, for their
// notifications, the tab order, and the control that had the focus when the window was last
// deactivated.
struct MainWindowState {
  std::map<HWND, std::string> control_names;
  std::vector<HWND> tab_order;  // the controls that may take the focus, first to last
  HWND remembered_focus = nullptr;
  HICON big_icon = nullptr, small_icon = nullptr;
};

// Registers the window class of the program's windows, once: double clicks, redrawn whole
// when resized, the arrow cursor, no background brush (the window paints its own).
const wchar_t* MainWindowClass();

// The state of a window of that class, or null.
MainWindowState* StateOf(HWND window);

// The first control in tab order that can take the focus now, after or before `from` (one of
// the controls, or null to start at the ends), wrapping around.
HWND NextInTabOrder(const MainWindowState& state, HWND from, bool backwards);

}  // namespace quorvella
