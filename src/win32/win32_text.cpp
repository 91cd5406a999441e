/*
 * Converts texts to and from UTF-16 for the W calls. Outgoing text goes through its UTF-8 shown
 * form. Incoming text is first converted directly, and only if that fails is it re-encoded into
 * the system code page's bytes.
 */
#include "win32/win32_text.h"

#include "values/code_page.h"
#include "values/wide_text.h"

namespace quorvella {

std::wstring ToWindowText(const Text& text) {
  return WideFromUtf8(ToUtf8Shown(text));
}

Text FromWindowText(std::wstring_view wide) {
  if (std::optional<Text> text = FromWide(wide)) return *std::move(text);
  // Reached only when the direct conversion fails.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const UINT code_page = SystemCodePage();
  const int narrow_size =
      WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (narrow_size <= 0) return {};
  std::string narrow(static_cast<size_t>(narrow_size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, narrow.data(), narrow_size, nullptr,
                      nullptr);
  return Text::Copy(narrow.substr(0, narrow.find('\0')));  // a text ends at a NUL
}

Text ReadWindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // The buffer has one extra slot for the terminator. It is then cut to the count GetWindowTextW
  // actually copied, which can be shorter than the length reported before.
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  wide.resize(static_cast<size_t>(GetWindowTextW(window, wide.data(), length + 1)));
  return FromWindowText(wide);
}

void WriteWindowText(HWND window, const Text& text) {
  SetWindowTextW(window, ToWindowText(text).c_str());
}

}  // namespace quorvella
