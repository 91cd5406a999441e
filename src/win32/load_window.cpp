#include "win32/load_window.h"

#include <memory>
#include <string>

#include "app/events.h"
#include "app/loaded_windows.h"
#include "values/code_page.h"
#include "win32/button.h"
#include "win32/common_dlg.h"
#include "win32/draw_panel.h"
#include "win32/edit_box.h"
#include "win32/html_viewer.h"
#include "win32/hyper_linker.h"
#include "win32/label.h"
#include "win32/main_window.h"
#include "win32/resources.h"
#include "win32/splitter_bar.h"
#include "win32/win32_text.h"
#include "win32/win32_toolkit.h"

namespace quorvella {
namespace {

// The window's outer size, frame and caption bar included.
constexpr int kOuterWidth = 335;
constexpr int kOuterHeight = 208;
// Child-window identifiers, in creation order.
constexpr int kFirstChildId = 100;
constexpr int kChildIdStep = 10;

// The control of a row, made in `parent`; null when it cannot be made.
std::unique_ptr<Control> CreateControl(const ControlRow& row, HWND parent, int id) {
  const std::string name = row.name;
  switch (row.kind) {
    case ControlKind::kEditBox:
      return CreateEditBox(row, parent, id);
    case ControlKind::kLabel:
      return CreateLabel(row, parent, id);
    case ControlKind::kButton:
      return CreateButton(row, parent, id);
    case ControlKind::kSplitterBar:
      return Win32SplitterBar::Create(row, parent, id,
                                      [name](int, int) { RaiseEvent(name, "被拖动"); });
    case ControlKind::kCommonDlg:
      return std::make_unique<Win32CommonDlg>();
    case ControlKind::kHyperLinker:
      return Win32HyperLinker::Create(row, parent, id);
    case ControlKind::kDrawPanel:
      return Win32DrawPanel::Create(row, parent, id);
    case ControlKind::kHtmlViewer:
      return Win32HtmlViewer::Create(row, parent, id);
  }
  return nullptr;
}

// Whether the window cannot be without the control: the web page box may be missing (no
// browser control on the system), and the window then works without it.
bool Built(ControlKind kind) {
  return kind != ControlKind::kHtmlViewer;
}

HWND HandleOf(const Control* control) {
  const auto* win32_control = dynamic_cast<const Win32Control*>(control);
  return win32_control ? win32_control->handle() : nullptr;
}

HICON LoadWindowIcon(int width_metric, int height_metric) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(QUORVELLA_WINDOW_ICON), IMAGE_ICON,
                 GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
}

HWND CreateTopWindow(const WindowTable& table) {
  const int width = Scaled(kOuterWidth);
  const int height = Scaled(kOuterHeight);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // A book file dropped anywhere on it (the page box refuses drops) comes as WM_DROPFILES.
  HWND window = CreateWindowExW(
      WS_EX_ACCEPTFILES, MainWindowClass(), ToWindowText(Utf8Text(table.caption)).c_str(),
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left, top, width,
      height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  RECT outer{};
  GetWindowRect(window, &outer);
  if (outer.right - outer.left != width || outer.bottom - outer.top != height) {
    MoveWindow(window, left, top, width, height, FALSE);
  }
  auto* state = new MainWindowState;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
  state->big_icon = LoadWindowIcon(SM_CXICON, SM_CYICON);
  state->small_icon = LoadWindowIcon(SM_CXSMICON, SM_CYSMICON);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(state->big_icon));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state->small_icon));
  return window;
}

}  // namespace

HWND LoadWin32Window(const WindowTable& table) {
  LoadedWindow& loaded = AddLoadedWindow(table);
  HWND window = CreateTopWindow(table);
  if (!window) return nullptr;
  loaded.window = std::make_unique<Win32TopWindow>(window);
  MainWindowState& state = *StateOf(window);

  // Made in reverse table order, each at first a child of the window; identifiers in creation
  // order.
  int id = kFirstChildId;
  for (auto row = table.rows.rbegin(); row != table.rows.rend(); ++row, id += kChildIdStep) {
    std::unique_ptr<Control> control = CreateControl(*row, window, id);
    if (!control) {
      if (!Built(row->kind)) continue;
      DestroyWindow(window);
      return nullptr;
    }
    if (HWND handle = HandleOf(control.get())) state.control_names[handle] = row->name;
    loaded.controls[row->name] = std::move(control);
  }
  // Each control into its parent from the table.
  for (const ControlRow& row : table.rows) {
    HWND handle = HandleOf(FindControl(table.name, row.name));
    if (!handle || std::string_view(row.parent) == table.name) continue;
    if (HWND parent = HandleOf(FindControl(table.name, row.parent))) SetParent(handle, parent);
  }
  // Within each parent the first row on top: each next row goes to the bottom.
  for (const ControlRow& row : table.rows) {
    if (HWND handle = HandleOf(FindControl(table.name, row.name))) {
      SetWindowPos(handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  for (const ControlRow& row : table.rows) {
    if (HWND handle = HandleOf(FindControl(table.name, row.name))) {
      ShowWindow(handle, row.visible ? SW_SHOWNA : SW_HIDE);
    }
  }
  for (const ControlRow* row : TabOrder(table)) {
    if (HWND handle = HandleOf(FindControl(table.name, row->name))) {
      state.tab_order.push_back(handle);
    }
  }

  RaiseEvent(table.name, "Created");
  if (!IsWindow(window)) return nullptr;  // closed by its Created handler
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  if (GetActiveWindow() == window && !GetFocus()) {
    if (HWND first = NextInTabOrder(state, nullptr, false)) SetFocus(first);
  }
  return window;
}

}  // namespace quorvella
