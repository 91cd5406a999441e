#pragma once

#include "win32/win32_control.h"

namespace quorvella {

// 标签 on Win32: a window class of its own that fills itself with the button face and draws
// its text on one line, left-aligned, vertically centred and not cut at its edge. Never takes
// the focus.
class Win32Label final : public Win32Control {
 public:
  static std::unique_ptr<Win32Label> Create(const ControlRow& row, HWND parent, int id);
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  explicit Win32Label(HWND window) : window_(window) {}
  HWND window_;
};

// Paints a window of the program's own classes: `background` over what needs painting, then,
// when there is any, its text in `colour` and the stock font with the DrawTextW `format`.
void PaintTextWindow(HWND window, COLORREF background, COLORREF colour, UINT format);

}  // namespace quorvella
