// The boundary between the system's code page and Windows' own text (UTF-16), on the
// system's conversion calls. Texts are held in GB18030 (code page 54936) where the system has
// it, as every Windows does, else in GBK (936), the original's own code page. What the
// command line and the terminal use as "the locale's encoding" here is UTF-8: arguments and
// output cross to UTF-16 at their own edges.

#include <windows.h>

#include <string>

#include "values/code_page.h"
#include "values/wide_text.h"

namespace quorvella {
namespace {

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;
constexpr UINT kBig5 = 950;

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
  // GBK has no room for most characters: a character it lacks must not become "?", nor the
  // character the system finds closest (¥ as ￥, é as e).
  BOOL defaulted = FALSE;
  BOOL* lossy = code_page == kGbk || code_page == kBig5 ? &defaulted : nullptr;
  const DWORD flags =
      code_page == CP_UTF8 || code_page == kGb18030 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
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

std::wstring WideFromUtf8(std::string_view utf8) {
  return Widen(utf8, CP_UTF8).value_or(std::wstring());
}

std::string Utf8FromWide(std::wstring_view wide) {
  return Narrow(wide, CP_UTF8).value_or(std::string());
}

std::optional<std::string> ToUtf8(const Text& text) {
  const std::optional<std::wstring> wide = ToWide(text);
  return wide ? Narrow(*wide, CP_UTF8) : std::nullopt;
}

std::optional<std::string> Big5FromUtf8(std::string_view utf8) {
  const std::optional<std::wstring> wide = Widen(utf8, CP_UTF8);
  return wide ? Narrow(*wide, kBig5) : std::nullopt;
}

std::optional<std::string> Big5ToUtf8(std::string_view big5) {
  const std::optional<std::wstring> wide = Widen(big5, kBig5);
  return wide ? Narrow(*wide, CP_UTF8) : std::nullopt;
}

}  // namespace quorvella
