/*
 * Maps a control's state onto its window: the place relative to the parent, the window's own
 * visible style bit and whether it is enabled. The helpers here create child windows scaled from
 * 96 DPI, register the program's window classes once, keep the owning object in GWLP_USERDATA and
 * resolve colour settings.
 */
#include "win32/win32_control.h"

namespace quorvella {
namespace {

constexpr int kDesignDpi = 96;

// The screen's DPI is read once, on the first call, and cached. A non-positive reading falls back
// to 96, which makes Scaled return pixels unchanged.
int ScreenDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int found = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return found > 0 ? found : kDesignDpi;
  }();
  return dpi;
}

}  // namespace

std::optional<ControlState> Win32Control::State() const {
  HWND window = handle();
  // A window that is destroyed or was never made has no state.
  if (!IsWindow(window)) return std::nullopt;
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  // Visibility comes from the window's own WS_VISIBLE bit rather than IsWindowVisible, so a
  // control inside a hidden parent still reports its own flag.
  return ControlState{rect.left,
                      rect.top,
                      rect.right - rect.left,
                      rect.bottom - rect.top,
                      (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0,
                      !IsWindowEnabled(window)};
}

void Win32Control::SetState(const ControlState& state) {
  HWND window = handle();
  if (!IsWindow(window)) return;
  MoveWindow(window, state.left, state.top, state.width, state.height, TRUE);
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(window, state.visible ? SW_SHOWNA : SW_HIDE);
  EnableWindow(window, !state.disabled);
}

int Scaled(int pixels) {
  // MulDiv rounds to the nearest integer: at 144 DPI, 10 pixels become 15.
  return MulDiv(pixels, ScreenDpi(), kDesignDpi);
}

HFONT GuiFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HWND CreateControlWindow(const wchar_t* window_class, const wchar_t* text, DWORD style,
                         DWORD extended_style, const ControlRow& row, HWND parent, int id) {
  // WS_VISIBLE is not added here, so the window stays hidden unless the caller's style asks for
  // it.
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (row.tab_stop) style |= WS_TABSTOP;
  HWND window = CreateWindowExW(extended_style, window_class, text, style, Scaled(row.left),
                                Scaled(row.top), Scaled(row.width), Scaled(row.height), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (window) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
  return window;
}

void RegisterControlClass(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor,
                          HBRUSH background) {
  WNDCLASSW control_class{};
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // If the class is already registered for this module, the first registration and its procedure
  // are kept.
  if (GetClassInfoW(instance, name, &control_class)) return;
  control_class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  control_class.lpfnWndProc = procedure;
  control_class.hInstance = instance;
  control_class.hCursor = LoadCursorW(nullptr, cursor);
  control_class.hbrBackground = background;
  control_class.lpszClassName = name;
  RegisterClassW(&control_class);
}

void SetOwner(HWND window, void* owner) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
}

COLORREF SettingColour(uint32_t value) {
  // The button-face marker resolves to the current system colour each time; any other value is
  // passed through unchanged as a COLORREF.
  return value == kButtonFace ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(value);
}

}  // namespace quorvella
