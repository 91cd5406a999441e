// The boundary between the system's code page and Windows' own text (UTF-16), on the
// system's conversion calls. Texts are held in GB18030 (code page 54936) where the system has
// it, as every Windows does, else in GBK (936), the original's own code page. What the
// command line and the terminal use as "the locale's encoding" here is UTF-8: arguments and
// output cross to UTF-16 at their own edges.

#include <windows.h>

#include <cstdio>
#include <string>

#include "values/code_page.h"
#include "values/wide_text.h"

namespace quorvella {
namespace {

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

std::optional<std::wstring> Widen(std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int wide_size =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide_size <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                          wide_size) != wide_size) {
    return std::nullopt;
  }
  return wide;
}

std::optional<std::string> Narrow(std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // GBK has no room for most characters: a character it lacks must not become "?".
  BOOL defaulted = FALSE;
  BOOL* lossy = code_page == kGbk ? &defaulted : nullptr;
  const DWORD flags = code_page == CP_UTF8 || code_page == kGb18030 ? WC_ERR_INVALID_CHARS : 0;
  const int narrow_size =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, lossy);
  if (narrow_size <= 0 || defaulted) return std::nullopt;
  std::string narrow(static_cast<size_t>(narrow_size), '\0');
  if (WideCharToMultiByte(code_page, flags, wide.data(), size, narrow.data(), narrow_size, nullptr,
                          lossy) != narrow_size ||
      defaulted) {
    return std::nullopt;
  }
  return narrow;
}

std::optional<Text> ToText(std::optional<std::string> converted) {
  if (!converted || converted->find('\0') != std::string::npos) return std::nullopt;
  return Text::Copy(*converted);
}

size_t CharacterLength(std::string_view bytes) {
  const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t length = 1;
  if (byte(0) >= 0x80 && bytes.size() >= 2) length = byte(1) >= '0' && byte(1) <= '9' ? 4 : 2;
  return length < bytes.size() ? length : bytes.size();
}

// UTF-8 of the text, a character at a time where the whole does not convert: what is no
// character becomes `stand_in`(its bytes).
template <typename StandIn>
std::string ToUtf8Each(const Text& text, StandIn stand_in) {
  if (std::optional<std::string> whole = ToUtf8(text)) return *whole;
  std::string result;
  for (std::string_view rest = text.view(); !rest.empty();) {
    const size_t length = CharacterLength(rest);
    const std::optional<std::wstring> wide = Widen(rest.substr(0, length), SystemCodePage());
    const std::optional<std::string> utf8 = wide ? Narrow(*wide, CP_UTF8) : std::nullopt;
    result += utf8 ? *utf8 : stand_in(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  return result;
}

}  // namespace

unsigned SystemCodePage() {
  static const UINT code_page = IsValidCodePage(kGb18030) ? kGb18030 : kGbk;
  return code_page;
}

std::optional<std::wstring> ToWide(const Text& text) {
  return Widen(text.view(), SystemCodePage());
}

std::optional<Text> FromWide(std::wstring_view wide) {
  return ToText(Narrow(wide, SystemCodePage()));
}

std::optional<std::string> ToLocale(const Text& text) {
  return ToUtf8(text);
}

std::optional<Text> FromLocale(std::string_view bytes) {
  return FromUtf8(bytes);
}

std::optional<Text> FromUtf8(std::string_view bytes) {
  const std::optional<std::wstring> wide = Widen(bytes, CP_UTF8);
  return wide ? FromWide(*wide) : std::nullopt;
}

Text Utf8Text(std::string_view literal) {
  return FromUtf8(literal).value_or(Text());
}

std::optional<std::string> ToUtf8(const Text& text) {
  const std::optional<std::wstring> wide = ToWide(text);
  return wide ? Narrow(*wide, CP_UTF8) : std::nullopt;
}

std::string ToUtf8Shown(const Text& text) {
  return ToUtf8Each(text, [](std::string_view) { return std::string("\xEF\xBF\xBD"); });
}

std::string ToLocaleEscaped(const Text& text) {
  return ToUtf8Each(text, [](std::string_view bytes) {
    std::string escaped;
    for (unsigned char byte : bytes) {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      escaped += code;
    }
    return escaped;
  });
}

}  // namespace quorvella
