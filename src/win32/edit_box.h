#pragma once

#include "win32/text_control.h"

namespace quorvella {

// 编辑框 on Win32: an "EDIT" window with a sunken edge, black text on white (the window paints
// it so), no length limit. A multi-line box keeps its line breaks as CR LF. Null when the
// window cannot be made.
std::unique_ptr<Win32TextControl> CreateEditBox(const ControlRow& row, HWND parent, int id);

}  // namespace quorvella
