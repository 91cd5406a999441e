#pragma once

#include "win32/win32_control.h"

namespace quorvella {

// 超级链接框 on Win32, as far as it is built yet: the strip shows its caption (or, when that is
// empty, its web address) on one line, centred, in the normal link colour on the button face,
// and takes writes of its caption (the notice) and address. It opens nothing yet.
class Win32HyperLinker final : public Win32Control {
 public:
  static std::unique_ptr<Win32HyperLinker> Create(const ControlRow& row, HWND parent, int id);
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  explicit Win32HyperLinker(HWND window);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND window_;
  Text caption_;
  Text web_address_;
};

}  // namespace quorvella
