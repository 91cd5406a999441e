#include "win32/hyper_linker.h"

#include <windowsx.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/property_numbers.h"
#include "notice/addresses.h"
#include "values/code_page.h"
#include "win32/scoped_win.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

constexpr wchar_t kStripClass[] = L"QuorvellaLinkStrip";
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
// Registry values are read into this many characters.
constexpr DWORD kRegistryValueSize = 260;
// The longest command line Windows starts.
constexpr size_t kMostCommandLine = 32767;

// The default value of `key` under HKEY_CLASSES_ROOT; empty when it cannot be read.
std::wstring ClassesRootValue(const std::wstring& key) {
  ScopedRegistryKey opened;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, opened.Receive()) !=
      ERROR_SUCCESS) {
    return {};
  }
  wchar_t value[kRegistryValueSize] = {};
  LONG size = sizeof value;
  if (RegQueryValueW(opened.get(), nullptr, value, &size) != ERROR_SUCCESS) return {};
  value[kRegistryValueSize - 1] = L'\0';
  return value;
}

// The link font: the LOGFONTA record with the character set, precisions, quality and pitch
// every paint uses, its face name in the code page and its height scaled with the window.
HFONT MakeLinkFont(const ByteSet& record) {
  if (record.size() != static_cast<int32_t>(kLogFontSize)) return nullptr;
  LOGFONTA narrow{};
  static_assert(sizeof narrow == kLogFontSize);
  std::memcpy(&narrow, record.data(), sizeof narrow);
  LOGFONTW font{};
  font.lfHeight = Scaled(narrow.lfHeight);
  font.lfWidth = Scaled(narrow.lfWidth);
  font.lfEscapement = narrow.lfEscapement;
  font.lfOrientation = narrow.lfOrientation;
  font.lfWeight = narrow.lfWeight;
  font.lfItalic = narrow.lfItalic;
  font.lfUnderline = narrow.lfUnderline;
  font.lfStrikeOut = narrow.lfStrikeOut;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  const std::wstring face =
      ToWindowText(Text::Copy(std::string_view(narrow.lfFaceName, sizeof narrow.lfFaceName)));
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

}  // namespace

bool OpenWithWebPageHandler(const Text& target) {
  const std::wstring page_class = ClassesRootValue(L".htm");
  if (page_class.empty()) return false;
  const std::wstring command = ClassesRootValue(page_class + L"\\shell\\open\\command");
  if (command.empty()) return false;
  const std::optional<Text> line =
      HandlerCommandLine(FromWindowText(command), target, kMostCommandLine);
  if (!line) return false;
  std::wstring writable = ToWindowText(*line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return false;
  }
  const ScopedHandle process(started.hProcess);
  const ScopedHandle thread(started.hThread);
  return true;
}

Win32HyperLinker::Win32HyperLinker(HWND window, LinkSettings settings)
    : window_(window), settings_(std::move(settings)) {}

Win32HyperLinker::~Win32HyperLinker() {
  if (IsWindow(window_)) SetOwner(window_, nullptr);
}

LRESULT CALLBACK Win32HyperLinker::Procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  Win32HyperLinker* strip = OwnerOf<Win32HyperLinker>(window);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole area itself
    case WM_PAINT:
      if (!strip) break;
      strip->Paint();
      return 0;
    case WM_LBUTTONDOWN:
      // The second press of a double click comes as WM_LBUTTONDBLCLK, which opens nothing.
      if (strip) strip->Open();
      return 0;
    case WM_MOUSEMOVE:
      if (strip) strip->MouseMoved({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_CAPTURECHANGED:
      if (strip) strip->CaptureLost();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::unique_ptr<Win32HyperLinker> Win32HyperLinker::Create(const ControlRow& row, HWND parent,
                                                           int id) {
  RegisterControlClass(kStripClass, &Procedure, IDC_HAND);
  const LinkSettings settings = LinkSettings::MainStrip(Utf8Text(row.text), SiteRoot());
  HWND strip = CreateControlWindow(kStripClass, ToWindowText(settings.caption).c_str(),
                                   WS_CLIPSIBLINGS, 0, row, parent, id);
  if (!strip) return nullptr;
  std::unique_ptr<Win32HyperLinker> control(new Win32HyperLinker(strip, settings));
  SetOwner(strip, control.get());
  return control;
}

void Win32HyperLinker::Set(int32_t number, const PropertyValue& value) {
  if (!settings_.Set(number, value)) return;
  switch (number) {
    case HyperLinker::kCaption:
      WriteWindowText(window_, settings_.caption);
      break;
    case HyperLinker::kMailAddress:
    case HyperLinker::kWebAddress:
      if (!settings_.caption.empty()) return;  // the address shows only without a caption
      break;
    case HyperLinker::kNormalColor:
    case HyperLinker::kVisitedColor:
    case HyperLinker::kHoverColor:
    case HyperLinker::kBackColor:
      break;
    default:
      return;
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void Win32HyperLinker::Paint() const {
  const ScopedPaint paint(window_);
  HDC context = paint.context();
  if (IsRectEmpty(&paint.area())) return;
  {
    const ScopedBrush back(CreateSolidBrush(SettingColour(settings_.back_color)));
    const ScopedSelect brush(context, back.get());
    const RECT& area = paint.area();
    PatBlt(context, area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
  }
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, SettingColour(hovering_  ? settings_.hover_color
                                      : visited_ ? settings_.visited_color
                                                 : settings_.normal_color));
  // A font made for this paint only, or the stock one when the record makes none.
  const ScopedFont made(MakeLinkFont(settings_.link_font));
  const ScopedSelect font(context, made ? made.get() : GuiFont());
  RECT client{};
  GetClientRect(window_, &client);
  // The window's text is the caption; without one, the address shows.
  const std::wstring shown = ToWindowText(settings_.Shown());
  DrawTextW(context, shown.c_str(), static_cast<int>(shown.size()), &client, kTextFormat);
}

void Win32HyperLinker::MouseMoved(POINT at) {
  if (!hovering_) {
    hovering_ = true;
    InvalidateRect(window_, nullptr, FALSE);
    SetCapture(window_);
    return;
  }
  RECT client{};
  GetClientRect(window_, &client);
  if (!PtInRect(&client, at)) {
    hovering_ = false;
    ReleaseCapture();
    InvalidateRect(window_, nullptr, FALSE);
  } else if (GetCapture() != window_) {
    SetCapture(window_);
  }
}

// Another window took the mouse (a menu, a switch to another program): the strip no longer
// sees the pointer leave, so it stops hovering unless the pointer is still over it.
void Win32HyperLinker::CaptureLost() {
  if (!hovering_) return;
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(window_, &at);
  RECT client{};
  GetClientRect(window_, &client);
  if (PtInRect(&client, at)) return;
  hovering_ = false;
  InvalidateRect(window_, nullptr, FALSE);
}

void Win32HyperLinker::Open() {
  const std::optional<Text> target = settings_.Target();
  bool opened = false;
  if (target) {
    const std::wstring address = ToWindowText(*target);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOW));
    constexpr INT_PTR kLastShellError = 32;
    opened = result > kLastShellError || OpenWithWebPageHandler(*target);
  }
  visited_ = opened;
  if (opened) InvalidateRect(window_, nullptr, FALSE);
}

}  // namespace quorvella
