/*
 * Creates the push button: a BUTTON window whose caption is the row's UTF-8 text, wrapped as a
 * text control under the Caption property number.
 */
#include "win32/button.h"

#include "app/property_numbers.h"
#include "values/code_page.h"
#include "win32/win32_text.h"

namespace quorvella {

std::unique_ptr<Win32TextControl> CreateButton(const ControlRow& row, HWND parent, int id) {
  return Win32TextControl::Wrap(
      CreateControlWindow(L"BUTTON", ToWindowText(Utf8Text(row.text)).c_str(),
                          BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, 0, row, parent,
                          id),
      Button::kCaption);
}

}  // namespace quorvella
