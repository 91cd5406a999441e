#include "win32/edit_box.h"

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
  const int least = extent.cy + 2 * GetSystemMetrics(SM_CYEDGE);
  RECT rect{};
  GetWindowRect(box, &rect);
  if (rect.bottom - rect.top >= least) return;
  MapWindowPoints(HWND_DESKTOP, GetParent(box), reinterpret_cast<POINT*>(&rect), 2);
  MoveWindow(box, rect.left, rect.top, rect.right - rect.left, least, FALSE);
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
  SendMessageW(box, EM_LIMITTEXT, 0, 0);  // 0: the system's largest
  SendMessageW(box, EM_SETSEL, 0, 0);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  return Win32TextControl::Wrap(box, EditBox::kContent);
}

}  // namespace quorvella
