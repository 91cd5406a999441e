/*
 * Window procedure and shared state for the program's top-level windows. The loader registers the
 * class through MainWindowClass and stores a MainWindowState in GWLP_USERDATA; StateOf reads it
 * back, and the procedure frees it with both icons at WM_NCDESTROY. Button clicks become Clicked
 * events by looking the sender up in control_names, dropped paths are passed on unless a split is
 * running, and the focus is remembered on deactivation and restored, or moved to the first tab
 * stop, on activation. NextInTabOrder walks tab_order round and round, skipping controls that
 * cannot take the focus.
 */
#include "win32/main_window.h"

#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/events.h"
#include "win32/message_loop.h"
#include "win32/win32_control.h"
#include "win32/win32_text.h"
#include "win32/win32_toolkit.h"

namespace quorvella {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvellaWindow";
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Checked again at each use, since a control in tab_order can be hidden, disabled or destroyed
// after the order was built.
bool CanTakeFocus(HWND control) {
  return IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control);
}

// The control of the window that holds `focused`, or null.
HWND ControlHolding(const MainWindowState& state, HWND focused) {
  for (HWND control : state.tab_order) {
    // IsChild also lets the focus on a window nested inside a control count as that control.
    if (focused == control || IsChild(control, focused)) return control;
  }
  return nullptr;
}

void OnActivate(HWND window, MainWindowState& state, bool active) {
  HWND focused = GetFocus();
  if (!active) {
    // Only focus inside this window is remembered, so a handle of another window is never restored
    // here.
    if (focused && IsChild(window, focused)) state.remembered_focus = focused;
    return;
  }
  HWND target = state.remembered_focus;
  // The remembered handle may have been destroyed or moved out of the window since, so it is
  // checked; otherwise the first control in tab order that can take the focus.
  if (!target || !IsWindow(target) || !IsChild(window, target)) {
    target = NextInTabOrder(state, nullptr, false);
  }
  if (target) SetFocus(target);
}

// The paths of the files and folders a drop brings.
std::vector<Text> DroppedBooks(HDROP drop) {
  // With this index DragQueryFileW gives the number of dropped items instead of a path.
  constexpr UINT kCountFiles = 0xFFFFFFFF;
  std::vector<Text> books;
  const UINT count = DragQueryFileW(drop, kCountFiles, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // A null buffer gives the length in characters without the terminating null, hence the +1
    // below.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
    if (!path.empty()) books.push_back(FromWindowText(path));
  }
  return books;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MainWindowState* state = StateOf(window);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      // The class has no background brush, so this button-face fill is the window's only
      // background; returning 1 tells Windows it is erased.
      FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SETCURSOR:
      // The window and its controls show the busy cursor while a split runs aside.
      if (WorkRunsAside()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CTLCOLOREDIT: {
      // The edit boxes: black on white, whatever the system's colour scheme.
      HDC context = reinterpret_cast<HDC>(wparam);
      SetTextColor(context, kBlack);
      SetBkColor(context, kWhite);
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_COMMAND:
      if (state && HIWORD(wparam) == BN_CLICKED && lparam) {
        auto found = state->control_names.find(reinterpret_cast<HWND>(lparam));
        if (found != state->control_names.end()) {
          const std::string name = found->second;  // the handler may close the window
          RaiseEvent(name, "Clicked");
        }
        return 0;
      }
      break;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wparam);
      const std::vector<Text> books = DroppedBooks(drop);
      // DragFinish frees the drop handle, so the paths are converted into Text values first.
      DragFinish(drop);
      // No book is taken while a split runs: its end would write over it.
      if (!WorkRunsAside()) TakeDroppedBooks(books);
      return 0;
    }
    case WM_ACTIVATE:
      if (state) {
        OnActivate(window, *state, LOWORD(wparam) != WA_INACTIVE);
        return 0;
      }
      break;
    case WM_DESTROY:
      // Quit only once the loop runs: a window destroyed before RunMessageLoop would otherwise
      // leave a quit request that ends the loop as soon as it starts.
      if (MessageLoopRunning()) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      if (state) {
        DestroyIcon(state->big_icon);
        DestroyIcon(state->small_icon);
        delete state;
        // Cleared so that StateOf on this handle during any later message gives null instead of
        // freed memory.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

const wchar_t* MainWindowClass() {
  RegisterControlClass(kWindowClass, &WindowProcedure);
  return kWindowClass;
}

MainWindowState* StateOf(HWND window) {
  return reinterpret_cast<MainWindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND NextInTabOrder(const MainWindowState& state, HWND from, bool backwards) {
  const std::vector<HWND>& order = state.tab_order;
  const auto count = static_cast<ptrdiff_t>(order.size());
  if (count == 0) return nullptr;
  HWND current = from ? ControlHolding(state, from) : nullptr;
  // The start is the held control's position, or one past either end (count going back, -1 going
  // forward) so the first step lands on the last or first control.
  ptrdiff_t index = current ? std::find(order.begin(), order.end(), current) - order.begin()
                            : (backwards ? count : -1);
  // At most count steps: each control is tried once, the held one last, and null comes back when
  // none can take the focus.
  for (ptrdiff_t step = 0; step < count; ++step) {
    // Adding count before the second modulo keeps the index non-negative: with count 3, going back
    // from 0 gives (-1 % 3 + 3) % 3 = 2.
    index = ((backwards ? index - 1 : index + 1) % count + count) % count;
    if (CanTakeFocus(order[static_cast<size_t>(index)])) return order[static_cast<size_t>(index)];
  }
  return nullptr;
}

}  // namespace quorvella
