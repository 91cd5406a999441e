#pragma once

#include "win32/text_control.h"

namespace quorvella {

// 按钮 on Win32: a "BUTTON" push button, never of default type, its caption centred. The
// window raises Clicked on its click notification (a mouse click, or Space while it has the
// focus). Null when the window cannot be made.
std::unique_ptr<Win32TextControl> CreateButton(const ControlRow& row, HWND parent, int id);

}  // namespace quorvella
