/*
 * Makes and runs the drawing panel. Create registers a window class whose procedure erases the
 * background itself, creates the window, then binds the object to it with SetOwner so the
 * procedure can read its colour. Get and Set hold BorderStyle and BackColor, and Set turns any
 * nonzero border style into a WS_BORDER line and repaints so the change shows.
 */
#include "win32/draw_panel.h"

#include <algorithm>
#include <memory>

#include "app/property_numbers.h"
#include "win32/scoped_win.h"

namespace quorvella {
namespace {

constexpr wchar_t kPanelClass[] = L"QuorvellaPanel";
constexpr int32_t kLastBorderStyle = 5;

}  // namespace

LRESULT CALLBACK Win32DrawPanel::Procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    const Win32DrawPanel* panel = OwnerOf<Win32DrawPanel>(window);
    RECT client{};
    GetClientRect(window, &client);
    const ScopedBrush fill(
        CreateSolidBrush(SettingColour(panel ? panel->back_color_ : kButtonFace)));
    FillRect(reinterpret_cast<HDC>(wparam), &client, fill.get());
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::unique_ptr<Win32DrawPanel> Win32DrawPanel::Create(const ControlRow& row, HWND parent, int id) {
  RegisterControlClass(kPanelClass, &Procedure);
  HWND panel = CreateControlWindow(kPanelClass, L"", WS_CLIPCHILDREN, 0, row, parent, id);
  if (!panel) return nullptr;
  std::unique_ptr<Win32DrawPanel> control(new Win32DrawPanel(panel));
  SetOwner(panel, control.get());
  return control;
}

PropertyValue Win32DrawPanel::Get(int32_t number) const {
  if (number == DrawPanel::kBorderStyle) return border_style_;
  if (number == DrawPanel::kBackColor) return static_cast<int32_t>(back_color_);
  return {};
}

void Win32DrawPanel::Set(int32_t number, const PropertyValue& value) {
  if (number == DrawPanel::kBorderStyle) {
    // Out-of-range styles are clamped, so 9 is stored as 5 and -1 as 0.
    border_style_ = std::clamp(AsInt(value), 0, kLastBorderStyle);
    LONG style = GetWindowLongW(window_, GWL_STYLE);
    style = border_style_ == 0 ? (style & ~WS_BORDER) : (style | WS_BORDER);
    SetWindowLongW(window_, GWL_STYLE, style);
    // Style bits changed with SetWindowLongW reach the frame only after a SWP_FRAMECHANGED
    // repositioning.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else if (number == DrawPanel::kBackColor) {
    back_color_ = static_cast<uint32_t>(AsInt(value));
  } else {
    return;
  }
  InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace quorvella
