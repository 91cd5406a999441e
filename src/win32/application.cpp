/*
 * Starts the program on Win32 and runs it to its end. It sets the out-of-memory handler and HTTP,
 * starts OLE, and moves to the program's folder. It then installs the relay toolkit and loads
 * MainWindow, failing fatally if the load fails. Finally it runs the message loop and the end
 * work, then leaves with status 0.
 */
#include "win32/application.h"

#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/control_table.h"
#include "app/end_program.h"
#include "app/fatal_error.h"
#include "app/toolkit.h"
#include "notice/http_read_file.h"
#include "values/code_page.h"
#include "values/memory.h"
#include "win32/load_window.h"
#include "win32/message_loop.h"
#include "win32/win32_toolkit.h"

namespace quorvella {
namespace {

// The folder of the program's file, which becomes the current directory.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the name was cut short, so the buffer doubles (260,
    // then 520) and the call is retried.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t separator = path.find_last_of(L'\\');
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

}  // namespace

void RunWin32Application() {
  SetOutOfMemoryHandler(&FatalOutOfMemory);
  HttpInitialize();
  const bool ole_started = SUCCEEDED(OleInitialize(nullptr));
  const std::wstring folder = ProgramFolder();
  if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
  static Win32Toolkit toolkit;  // the relay window, and this thread as the main thread
  if (ole_started) toolkit.NoteOleStarted();
  UseToolkit(&toolkit);

  if (!LoadWin32Window(MainWindowTable())) FatalError(Utf8Text("载入启动窗口失败"));
  RunMessageLoop();
  EndProgram();
  // std::_Exit runs no atexit handlers or static destructors, so buffered output is flushed here
  // first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace quorvella
