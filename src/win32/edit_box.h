#pragma once

#include "win32/win32_control.h"

namespace quorvella {

// 编辑框 on Win32: an "EDIT" window with a sunken edge, black text on white (the window paints
// it so), no length limit. A multi-line box keeps its line breaks as CR LF.
class Win32EditBox final : public Win32Control {
 public:
  // Null when the window cannot be made.
  static std::unique_ptr<Win32EditBox> Create(const ControlRow& row, HWND parent, int id);
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  explicit Win32EditBox(HWND window) : window_(window) {}
  HWND window_;
};

}  // namespace quorvella
