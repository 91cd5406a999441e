/*
 * Wraps an existing window as a control whose single text property is read from and written to the
 * window's text; every other property number reads empty and writes nothing.
 */
#include "win32/text_control.h"

#include "win32/win32_text.h"

namespace quorvella {

std::unique_ptr<Win32TextControl> Win32TextControl::Wrap(HWND window, int32_t text_property) {
  // A window that failed to be made comes back as null.
  if (!window) return nullptr;
  return std::unique_ptr<Win32TextControl>(new Win32TextControl(window, text_property));
}

PropertyValue Win32TextControl::Get(int32_t number) const {
  if (number != text_property_) return {};
  return ReadWindowText(window_);
}

void Win32TextControl::Set(int32_t number, const PropertyValue& value) {
  if (number == text_property_) WriteWindowText(window_, AsText(value));
}

}  // namespace quorvella
