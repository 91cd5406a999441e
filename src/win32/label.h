#pragma once

#include "win32/text_control.h"

namespace quorvella {

// 标签 on Win32: a window class of its own that fills itself with the button face and draws
// its text on one line, left-aligned, vertically centred and not cut at its edge. Never takes
// the focus. Null when the window cannot be made.
std::unique_ptr<Win32TextControl> CreateLabel(const ControlRow& row, HWND parent, int id);

// Paints a window of the program's own classes: `background` over what needs painting, then,
// when there is any, its text in `colour` and the stock font with the DrawTextW `format`.
void PaintTextWindow(HWND window, COLORREF background, COLORREF colour, UINT format);

}  // namespace quorvella
