/*
 * Runs the main thread's message loop and applies the program windows' keyboard rules before
 * normal translation and dispatch. A window counts as the program's when its root ancestor has a
 * MainWindowState. The loop_running flag, set as soon as RunMessageLoop is entered, is what the
 * main window's WM_DESTROY checks before posting a quit.
 */
#include "win32/message_loop.h"

#include "win32/html_viewer.h"
#include "win32/main_window.h"

namespace quorvella {
namespace {

bool loop_running = false;

// The program's window that `target` is in, or null.
HWND ProgramWindowOf(HWND target) {
  // GA_ROOT, so keys sent to a control inside the window follow its top-level window's rules.
  HWND window = target ? GetAncestor(target, GA_ROOT) : nullptr;
  return window && StateOf(window) ? window : nullptr;
}

bool AsksForEnter(HWND focused) {
  // Sixteen characters hold "EDIT"; longer class names are cut and so never equal it.
  wchar_t window_class[16] = {};
  GetClassNameW(focused, window_class, 16);
  const LONG style = GetWindowLongW(focused, GWL_STYLE);
  return lstrcmpiW(window_class, L"EDIT") == 0 && (style & ES_MULTILINE) &&
         (style & ES_WANTRETURN) && !(style & ES_READONLY);
}

BOOL CALLBACK NoteProgramWindow(HWND window, LPARAM found) {
  if (!StateOf(window)) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  // FALSE stops the enumeration at the first program window found.
  return FALSE;
}

bool ProgramWindowExists() {
  bool found = false;
  EnumThreadWindows(GetCurrentThreadId(), &NoteProgramWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

bool TranslateWindowKeys(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  HWND window = ProgramWindowOf(message.hwnd);
  if (!window) return false;
  MainWindowState& state = *StateOf(window);
  switch (message.wParam) {
    case VK_TAB: {
      const bool backwards = GetKeyState(VK_SHIFT) < 0;
      if (HWND next = NextInTabOrder(state, GetFocus(), backwards)) SetFocus(next);
      return true;
    }
    case VK_ESCAPE:
      // A window holding the mouse capture gets Esc itself instead of the window closing.
      if (HWND captured = GetCapture()) {
        SendMessageW(captured, WM_KEYDOWN, VK_ESCAPE, 0);  // a drag in progress ends
      } else {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return true;
    case VK_RETURN:
      // Enter is used up, and so dropped, unless the focus is an editable multi-line box that
      // wants returns.
      return !AsksForEnter(GetFocus());
    default:
      return false;
  }
}

void RunMessageLoop() {
  // Marked running even when no window exists and the loop returns at once.
  loop_running = true;
  if (!ProgramWindowExists()) return;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchProgramMessage(message);
}

void DispatchProgramMessage(MSG& message) {
  // The page is offered the key first, so keys it takes never reach the window's rules.
  if (Win32HtmlViewer::OfferKeyToPage(message) || TranslateWindowKeys(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

bool MessageLoopRunning() {
  return loop_running;
}

}  // namespace quorvella
