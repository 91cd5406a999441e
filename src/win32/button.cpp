#include "win32/button.h"

#include <memory>

#include "app/property_numbers.h"
#include "values/code_page.h"
#include "win32/win32_text.h"

namespace quorvella {

std::unique_ptr<Win32Button> Win32Button::Create(const ControlRow& row, HWND parent, int id) {
  HWND button = CreateControlWindow(L"BUTTON", ToWindowText(Utf8Text(row.text)).c_str(),
                                    BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, 0, row,
                                    parent, id);
  if (!button) return nullptr;
  return std::unique_ptr<Win32Button>(new Win32Button(button));
}

PropertyValue Win32Button::Get(int32_t number) const {
  if (number != Button::kCaption) return {};
  return ReadWindowText(window_);
}

void Win32Button::Set(int32_t number, const PropertyValue& value) {
  if (number == Button::kCaption) WriteWindowText(window_, AsText(value));
}

}  // namespace quorvella
