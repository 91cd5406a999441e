/*
 * Creates the edit box: an EDIT window holding the row's UTF-8 text, either multi-line or
 * single-line with horizontal scrolling. A single-line box is grown to fit one line of text, a
 * tooltip is added when the row has one, and the caret is put at the start before the window is
 * wrapped under the Content property number.
 */
#include "win32/edit_box.h"

#include <commctrl.h>

#include <string>

#include "app/property_numbers.h"
#include "values/code_page.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

// Single-line boxes are at least one line of text high, measured on a full-width character.
void FitOneLine(HWND box) {
  HDC context = GetDC(box);
  HGDIOBJ previous = SelectObject(context, GuiFont());
  SIZE extent{};
  GetTextExtentPoint32W(context, L"中", 1, &extent);
  SelectObject(context, previous);
  ReleaseDC(box, context);
  // The needed height is the glyph's height plus the sunken edge above and below; a 16-pixel glyph
  // with 2-pixel edges needs 20.
  const int least = extent.cy + 2 * GetSystemMetrics(SM_CYEDGE);
  RECT rect{};
  GetWindowRect(box, &rect);
  if (rect.bottom - rect.top >= least) return;
  // GetWindowRect gives screen coordinates, but MoveWindow on a child takes its parent's client
  // coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(box), reinterpret_cast<POINT*>(&rect), 2);
  MoveWindow(box, rect.left, rect.top, rect.right - rect.left, least, FALSE);
}

// A tooltip over `box` with `tip` (UTF-8), shown while the pointer rests on it; owned by the
// box's window, it goes with it.
void AddTip(HWND box, const char* tip) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HWND owner = GetParent(box);
  HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!tips) return;
  std::wstring text = ToWindowText(Utf8Text(tip));
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes uId the box's window handle, and TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(box);
  tool.lpszText = text.data();
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

std::unique_ptr<Win32TextControl> CreateEditBox(const ControlRow& row, HWND parent, int id) {
  const DWORD style =
      row.multi_line ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN : ES_AUTOHSCROLL;
  const std::wstring content = ToWindowText(Utf8Text(row.text));
  HWND box =
      CreateControlWindow(L"EDIT", content.c_str(), style, WS_EX_CLIENTEDGE, row, parent, id);
  if (!box) return nullptr;
  if (!row.multi_line) FitOneLine(box);
  if (*row.tip) AddTip(box, row.tip);
  SendMessageW(box, EM_LIMITTEXT, 0, 0);  // 0: the system's largest
  // Putting the caret at 0 and scrolling to it shows the start of long text.
  SendMessageW(box, EM_SETSEL, 0, 0);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  return Win32TextControl::Wrap(box, EditBox::kContent);
}

}  // namespace quorvella
