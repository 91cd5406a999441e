/*
 * Program entry point: hands control straight to the Win32 application runner.
 */
#include <windows.h>

#include "win32/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  quorvella::RunWin32Application();
}
