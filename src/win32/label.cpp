/*
 * Gives labels a window class of their own whose procedure erases nothing, paints in WM_PAINT and
 * repaints after each text change. PaintTextWindow is the painting routine; CreateLabel registers
 * the class, makes the window from a copy of its row with the tab stop off, and wraps it as a text
 * control whose caption is the window text.
 */
#include "win32/label.h"

#include <string>

#include "app/property_numbers.h"
#include "values/code_page.h"
#include "win32/scoped_win.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

constexpr wchar_t kLabelClass[] = L"QuorvellaLabel";
constexpr COLORREF kBlack = RGB(0, 0, 0);

LRESULT CALLBACK LabelProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
      PaintTextWindow(window, GetSysColor(COLOR_BTNFACE), kBlack,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
      return 0;
    case WM_SETTEXT: {
      // Default handling stores the new text first; only after that is the whole window
      // invalidated, so the next WM_PAINT fills over the old text and draws the new one.
      const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

void PaintTextWindow(HWND window, COLORREF background, COLORREF colour, UINT format) {
  const ScopedPaint paint(window);
  HDC context = paint.context();
  const ScopedBrush fill(CreateSolidBrush(background));
  // Only the area needing paint is filled; DrawTextW below lays out over the whole client
  // rectangle, and the paint context clips it to that area.
  FillRect(context, &paint.area(), fill.get());
  const int length = GetWindowTextLengthW(window);
  if (length > 0) {
    // Room for the terminating null GetWindowTextW writes; the string is then cut to the count it
    // reports, which may be shorter than the length asked for.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    const ScopedSelect font(context, GuiFont());
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, colour);
    RECT client{};
    GetClientRect(window, &client);
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &client, format);
  }
}

std::unique_ptr<Win32TextControl> CreateLabel(const ControlRow& row, HWND parent, int id) {
  RegisterControlClass(kLabelClass, &LabelProcedure);
  // A copy, so the caller's row keeps its tab_stop while the label is made without one.
  ControlRow no_focus = row;
  no_focus.tab_stop = false;
  return Win32TextControl::Wrap(
      CreateControlWindow(kLabelClass, ToWindowText(Utf8Text(row.text)).c_str(), 0, 0, no_focus,
                          parent, id),
      Label::kCaption);
}

}  // namespace quorvella
