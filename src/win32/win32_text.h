#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "values/text.h"

namespace quorvella {

// Texts cross to and from the W calls here. What is no character of the code page shows as
// U+FFFD; a character the code page lacks (only where the system has no GB18030) comes back
// as "?".
std::wstring ToWindowText(const Text& text);
Text FromWindowText(std::wstring_view wide);

// A window's text, and setting it.
Text ReadWindowText(HWND window);
void WriteWindowText(HWND window, const Text& text);

}  // namespace quorvella
