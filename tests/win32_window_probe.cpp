// The Win32 program with one thing added, once its window is up, by a thread of its own:
// with no argument, a fatal error raised as the notice worker could; with "drop PATH...", the
// files dropped on the window as Explorer drops them (a drop's memory belongs to the process
// it is dropped on, so it cannot come from the tests' driver); with "slow PATH", every split
// slowed by 2 s once its book is read, and PATH dropped on the window while the first runs.

#include <windows.h>

#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/fatal_error.h"
#include "split/cuts/split_tuning.h"
#include "values/code_page.h"
#include "win32/application.h"

namespace {

HWND WaitForTheWindow() {
  HWND window = nullptr;
  while (!(window = FindWindowW(L"QuorvellaWindow", nullptr))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return window;
}

// A drop as the shell makes it: DROPFILES, then the paths, each ended by a 0, and a final 0.
HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& path : paths) names += path + L'\0';
  names += L'\0';
  const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL drop = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(files + 1, names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  return drop;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> dropped;
  const bool drop = count > 1 && std::wstring(arguments[1]) == L"drop";
  const bool slow = count > 2 && std::wstring(arguments[1]) == L"slow";
  for (int i = 2; (drop || slow) && i < count; ++i) dropped.emplace_back(arguments[i]);
  static std::atomic<bool> splitting{false};
  if (slow) {
    quorvella::SetBookReadHook([] {
      splitting = true;
      std::this_thread::sleep_for(std::chrono::seconds(2));
    });
  }
  std::thread([drop, slow, dropped] {
    HWND window = WaitForTheWindow();
    if (slow) {
      while (!splitting) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(dropped)), 0);
    } else if (drop) {
      PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(dropped)), 0);
    } else {
      quorvella::FatalError(quorvella::Utf8Text("探针的错误"));
    }
  }).detach();
  quorvella::RunWin32Application();
}
