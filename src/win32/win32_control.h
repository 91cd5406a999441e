#pragma once

#include <windows.h>

#include <memory>

#include "app/control.h"
#include "app/control_table.h"

namespace quorvella {

// A control of the Win32 window: its state is its window's.
class Win32Control : public Control {
 public:
  virtual HWND handle() const = 0;
  std::optional<ControlState> State() const override;
  void SetState(const ControlState& state) override;
};

// Places and sizes of the window tables are pixels at 96 dots per inch; the program is aware of
// the system's scaling and scales them itself, so that text stays sharp and fits.
int Scaled(int pixels);

// The stock font of every control, DEFAULT_GUI_FONT.
HFONT GuiFont();

// Makes a control's window as a child of `parent`, at its row's place and size, hidden (the
// window shows its controls once they are stacked), with the stock font; WS_TABSTOP is added
// when the row has TabStop. Null when it cannot be made.
HWND CreateControlWindow(const wchar_t* window_class, const wchar_t* text, DWORD style,
                         DWORD extended_style, const ControlRow& row, HWND parent, int id);

// Registers a window class of the program's own (double clicks, redrawn whole when resized)
// with `cursor` and `background` (none by default: the control paints its whole area), once.
void RegisterControlClass(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor = IDC_ARROW,
                          HBRUSH background = nullptr);

// The object a window of one of the program's own classes belongs to.
template <typename T>
T* OwnerOf(HWND window) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
void SetOwner(HWND window, void* owner);

// A colour value of the settings (0x00BBGGRR); 0xFF000000 stands for the button face.
COLORREF SettingColour(uint32_t value);
constexpr uint32_t kButtonFace = 0xFF000000;

}  // namespace quorvella
