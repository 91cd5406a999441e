#pragma once

#include "app/link_settings.h"
#include "win32/win32_control.h"

namespace quorvella {

// 超级链接框 on Win32: a strip of its own window class that paints its caption (or, when that
// is empty, its address) on one line, centred, in the link font made from its LOGFONTA record;
// the hover colour while the pointer is over it (the strip holds the mouse capture meanwhile,
// so that it sees the pointer leave however fast), else the visited colour after a click that
// opened the address, else the normal colour. A click opens the address with the shell, or
// with the program registered for web pages when the shell cannot.
class Win32HyperLinker final : public Win32Control {
 public:
  static std::unique_ptr<Win32HyperLinker> Create(const ControlRow& row, HWND parent, int id);
  ~Win32HyperLinker() override;
  HWND handle() const override { return window_; }
  PropertyValue Get(int32_t number) const override { return settings_.Get(number); }
  void Set(int32_t number, const PropertyValue& value) override;

 private:
  explicit Win32HyperLinker(HWND window, LinkSettings settings);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint() const;
  void MouseMoved(POINT at);
  void CaptureLost();
  void Open();

  HWND window_;
  LinkSettings settings_;
  bool hovering_ = false;
  bool visited_ = false;
};

// Opens `target` with the program registered for ".htm" pages: its command line with the
// target in place of "%1". False when there is none or it cannot be started.
bool OpenWithWebPageHandler(const Text& target);

}  // namespace quorvella
