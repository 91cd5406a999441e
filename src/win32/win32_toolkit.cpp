#include "win32/win32_toolkit.h"

#include <ole2.h>
#include <shellapi.h>

#include <cwchar>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/control_table.h"
#include "app/preview_table.h"
#include "values/code_page.h"
#include "win32/message_loop.h"
#include "win32/split_preview_dialog.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

constexpr wchar_t kRelayClass[] = L"QuorvellaRelay";
constexpr wchar_t kSettingsKey[] = L"Software\\Quorvella";
// The relay's one message: run the std::function its lParam points to.
constexpr UINT kRunOnMainThread = WM_APP + 1;

bool work_aside = false;  // read and written on the main thread only

LRESULT CALLBACK RelayProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunOnMainThread) {
    (*reinterpret_cast<const std::function<void()>*>(lparam))();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateRelayWindow() {
  WNDCLASSW relay_class{};
  relay_class.lpfnWndProc = &RelayProcedure;
  relay_class.hInstance = GetModuleHandleW(nullptr);
  relay_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  relay_class.lpszClassName = kRelayClass;
  RegisterClassW(&relay_class);
  return CreateWindowExW(WS_EX_TOOLWINDOW, kRelayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         relay_class.hInstance, nullptr);
}

}  // namespace

Win32Toolkit::Win32Toolkit() : main_thread_(GetCurrentThreadId()), relay_(CreateRelayWindow()) {}

bool Win32Toolkit::OnMainThread() const {
  return GetCurrentThreadId() == main_thread_;
}

void Win32Toolkit::RunOnMainThread(const std::function<void()>& work) {
  // Sent, not posted: the main thread runs it while it handles messages, in its own loop or
  // a modal one, and this thread waits. A relay that is gone runs nothing.
  SendMessageW(relay_, kRunOnMainThread, 0, reinterpret_cast<LPARAM>(&work));
}

void Win32Toolkit::ShowFatalBox(const Text& text) {
  MessageBoxW(nullptr, ToWindowText(text).c_str(), L"错误", MB_ICONERROR);
}

void Win32Toolkit::ReleaseResources() {
  if (relay_) DestroyWindow(relay_);
  relay_ = nullptr;
}

void Win32Toolkit::EndSystemServices() {
  if (!ole_started_) return;
  OleUninitialize();
  ole_started_ = false;
}

UINT InfoBoxStyle(int32_t flags) {
  const auto style = static_cast<UINT>(flags);
  return (style & MB_SYSTEMMODAL) ? style : style | MB_TASKMODAL;
}

int32_t InfoBoxResult(int pressed) {
  switch (pressed) {
    case IDCANCEL:
      return 1;
    case IDABORT:
      return 2;
    case IDRETRY:
      return 3;
    case IDIGNORE:
      return 4;
    case IDYES:
      return 5;
    case IDNO:
      return 6;
    default:
      return 0;
  }
}

int32_t Win32Toolkit::InfoBox(const Text& message, int32_t flags,
                              const std::optional<Text>& title) {
  const std::wstring caption = title ? ToWindowText(*title) : L"信息：";
  return InfoBoxResult(
      MessageBoxW(nullptr, ToWindowText(message).c_str(), caption.c_str(), InfoBoxStyle(flags)));
}

const wchar_t* ShellVerb(int32_t operation) {
  constexpr const wchar_t* kVerbs[] = {L"edit", L"explore", L"find", L"open", L"print"};
  constexpr int32_t kFirst = 1;
  constexpr int32_t kLast = 5;
  return operation >= kFirst && operation <= kLast ? kVerbs[operation - kFirst] : nullptr;
}

void Win32Toolkit::ShellOpen(int32_t operation, const Text& target) {
  // A failure is the shell's to show; the caller goes on either way.
  ShellExecuteW(nullptr, ShellVerb(operation), ToWindowText(target).c_str(), nullptr, L"",
                SW_SHOWNORMAL);
}

void Win32Toolkit::RunAside(const std::function<void()>& work) {
  // The window takes no input meanwhile (its controls and drops are off, so that nothing the
  // user picks is overwritten by what the work ends with); it still paints, and its close box
  // still closes it.
  const LoadedWindow* main = FindLoadedWindow(MainWindowTable().name);
  HWND window = main && main->window
                    ? static_cast<const Win32TopWindow*>(main->window.get())->handle()
                    : nullptr;
  std::vector<HWND> disabled;
  for (HWND child = window ? GetWindow(window, GW_CHILD) : nullptr; child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowEnabled(child)) {
      EnableWindow(child, FALSE);
      disabled.push_back(child);
    }
  }
  if (window) DragAcceptFiles(window, FALSE);
  HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    work();
    SetEvent(finished);
  });
  work_aside = true;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The window goes on answering; a quit asked for meanwhile is passed on once the work is
  // finished, as the work always is.
  std::optional<WPARAM> quit;
  while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = message.wParam;
      } else {
        DispatchProgramMessage(message);
      }
    }
  }
  worker.join();
  CloseHandle(finished);
  work_aside = false;
  for (HWND child : disabled) {
    if (IsWindow(child)) EnableWindow(child, TRUE);
  }
  if (window && IsWindow(window)) DragAcceptFiles(window, TRUE);
  POINT pointer{};
  GetCursorPos(&pointer);
  SetCursorPos(pointer.x, pointer.y);  // the pointer takes its own cursor again
  if (quit) PostQuitMessage(static_cast<int>(*quit));
}

PreviewAnswer Win32Toolkit::ShowSplitPreview(const PreviewTable& table) {
  const LoadedWindow* main = FindLoadedWindow(MainWindowTable().name);
  HWND owner = main && main->window
                   ? static_cast<const Win32TopWindow*>(main->window.get())->handle()
                   : nullptr;
  return ShowSplitPreviewDialog(table, owner);
}

// The user's settings: string values of the registry key HKCU\Software\Quorvella.
Text Win32Toolkit::ReadSetting(std::string_view name) {
  const std::wstring value_name = ToWindowText(Utf8Text(name));
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, value_name.c_str(), RRF_RT_REG_SZ, nullptr,
                   nullptr, &bytes) != ERROR_SUCCESS) {
    return Text();
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, value_name.c_str(), RRF_RT_REG_SZ, nullptr,
                   value.data(), &bytes) != ERROR_SUCCESS) {
    return Text();
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return FromWindowText(value);
}

void Win32Toolkit::WriteSetting(std::string_view name, const Text& value) {
  const std::wstring value_name = ToWindowText(Utf8Text(name));
  const std::wstring wide = ToWindowText(value);
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, value_name.c_str(), REG_SZ, wide.c_str(),
                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

bool WorkRunsAside() {
  return work_aside;
}

}  // namespace quorvella
