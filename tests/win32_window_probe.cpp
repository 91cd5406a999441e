// The Win32 program with one thing added: once its window is up, a thread of its own raises a
// fatal error, as the notice worker could.

#include <windows.h>

#include <chrono>
#include <thread>

#include "app/fatal_error.h"
#include "values/code_page.h"
#include "win32/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::thread([] {
    while (!FindWindowW(L"QuorvellaWindow", nullptr)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    quorvella::FatalError(quorvella::Utf8Text("探针的错误"));
  }).detach();
  quorvella::RunWin32Application();
}
