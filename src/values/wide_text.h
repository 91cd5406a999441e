#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/text.h"

namespace quorvella {

// Texts as Windows' own UTF-16 strings, for the W calls (windows_code_page.cpp). Nothing when
// the bytes are no text of the code page, or the characters have none there.
std::optional<std::wstring> ToWide(const Text& text);
std::optional<Text> FromWide(std::wstring_view wide);

// UTF-8 to and from UTF-16; what is not valid gives the empty string.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The code page texts are held in: 54936 (GB18030) where the system has it, else 936 (GBK).
unsigned SystemCodePage();

}  // namespace quorvella
