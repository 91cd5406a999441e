#pragma once

#include "win32/win32_control.h"

namespace quorvella {

// A control whose one property the system uses is its window's text: the edit box's Content,
// the button's and the label's Caption.
class Win32TextControl final : public Win32Control {
 public:
  // Null when the window could not be made.
  static std::unique_ptr<Win32TextControl> Wrap(HWND window, int32_t text_property);
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  Win32TextControl(HWND window, int32_t text_property)
      : window_(window), text_property_(text_property) {}
  HWND window_;
  int32_t text_property_;
};

}  // namespace quorvella
