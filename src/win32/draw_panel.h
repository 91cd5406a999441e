#pragma once

#include "win32/win32_control.h"

namespace quorvella {

// 画板 on Win32: a borderless panel in its background colour (the button face unless set).
// Properties BorderStyle (0 to 5; a simple line for any but 0) and BackColor.
class Win32DrawPanel final : public Win32Control {
 public:
  static std::unique_ptr<Win32DrawPanel> Create(const ControlRow& row, HWND parent, int id);
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  explicit Win32DrawPanel(HWND window) : window_(window) {}
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND window_;
  int32_t border_style_ = 0;
  uint32_t back_color_ = kButtonFace;
};

}  // namespace quorvella
