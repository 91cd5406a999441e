#pragma once

namespace quorvella {

// The whole program on Win32: start-up (OLE on the main thread, the program's folder as the
// current directory, the relay window), MainWindow, the message loop, the end work, and the
// end of the process with status 0.
[[noreturn]] void RunWin32Application();

}  // namespace quorvella
