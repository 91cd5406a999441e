#pragma once

#include "win32/win32_control.h"

namespace quorvella {

// 按钮 on Win32: a "BUTTON" push button, never of default type, its caption centred. The
// window raises Clicked on its click notification (a mouse click, or Space while it has the
// focus).
class Win32Button final : public Win32Control {
 public:
  static std::unique_ptr<Win32Button> Create(const ControlRow& row, HWND parent, int id);
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  explicit Win32Button(HWND window) : window_(window) {}
  HWND window_;
};

}  // namespace quorvella
