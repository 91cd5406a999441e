#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/text.h"

namespace quorvella {

// The boundary between the system's code page (GB18030) and the operating system's text:
// file names, command-line arguments and what is printed on a terminal are in the locale's
// encoding, UTF-8 where the locale names none (the C locale). Bytes that do not convert
// give nothing, never a guess.
std::optional<std::string> ToLocale(const Text& text);
std::optional<Text> FromLocale(std::string_view bytes);

// GB18030 bytes from UTF-8 ones, for programs and tests that write texts in their sources.
std::optional<Text> FromUtf8(std::string_view bytes);
// The same for a program's own literal, which always converts.
Text Utf8Text(std::string_view literal);
std::optional<std::string> ToUtf8(const Text& text);

// Big5 (Windows code page 950, the Traditional-Chinese books' code page) from UTF-8 and back;
// nothing for bytes that do not convert, or a character Big5 lacks. Read back, bytes that code
// page 950 lacks are read as Hong Kong's characters (HKSCS) where the system has them.
std::optional<std::string> Big5FromUtf8(std::string_view utf8);
std::optional<std::string> Big5ToUtf8(std::string_view big5);

// A text as UTF-8 to be shown: what is no character of the code page shows as one U+FFFD per
// character it would have been, and the rest shows as it is.
std::string ToUtf8Shown(const Text& text);
// UTF-8 (a book's line, a text of the program) in the code page to be shown: when any of it has
// no form there, every character beyond ASCII shows as "?".
Text FromUtf8Shown(std::string_view utf8);
// A text in the locale's encoding to be printed: bytes that do not convert are written as
// \xNN, so the rest stays readable.
std::string ToLocaleEscaped(const Text& text);

}  // namespace quorvella
