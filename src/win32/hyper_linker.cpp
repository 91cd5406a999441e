#include "win32/hyper_linker.h"

#include <memory>

#include "app/property_numbers.h"
#include "notice/addresses.h"
#include "values/code_page.h"
#include "win32/label.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

constexpr wchar_t kStripClass[] = L"QuorvellaLinkStrip";
constexpr COLORREF kNormalLinkColour = 0x00FF0000;  // 0x00BBGGRR: blue

}  // namespace

Win32HyperLinker::Win32HyperLinker(HWND window) : window_(window), web_address_(SiteRoot()) {}

LRESULT CALLBACK Win32HyperLinker::Procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintTextWindow(window, GetSysColor(COLOR_BTNFACE), kNormalLinkColour,
                      DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

std::unique_ptr<Win32HyperLinker> Win32HyperLinker::Create(const ControlRow& row, HWND parent,
                                                           int id) {
  RegisterControlClass(kStripClass, &Procedure, IDC_HAND);
  HWND strip = CreateControlWindow(kStripClass, L"", 0, 0, row, parent, id);
  if (!strip) return nullptr;
  std::unique_ptr<Win32HyperLinker> control(new Win32HyperLinker(strip));
  control->Set(HyperLinker::kCaption, Utf8Text(row.text));
  return control;
}

PropertyValue Win32HyperLinker::Get(int32_t number) const {
  if (number == HyperLinker::kCaption) return caption_;
  if (number == HyperLinker::kWebAddress) return web_address_;
  return {};
}

void Win32HyperLinker::Set(int32_t number, const PropertyValue& value) {
  if (number == HyperLinker::kCaption) {
    caption_ = AsText(value);
  } else if (number == HyperLinker::kWebAddress) {
    web_address_ = AsText(value);
  } else {
    return;
  }
  // The window's text is what the strip shows.
  WriteWindowText(window_, caption_.empty() ? web_address_ : caption_);
  InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace quorvella
