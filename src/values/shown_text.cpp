// Texts to be shown or printed, on whichever conversions the system's code_page file provides:
// what does not convert is replaced character by character, never the whole text.

#include <algorithm>
#include <cstdio>
#include <string>

#include "values/code_page.h"

namespace quorvella {
namespace {

// The bytes of the GB18030 character that begins `bytes`: four for a first byte followed by a
// digit, two for any other first byte, else one (never more than there are).
size_t CharacterLength(std::string_view bytes) {
  const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t length = 1;
  if (byte(0) >= 0x80 && bytes.size() >= 2) length = byte(1) >= '0' && byte(1) <= '9' ? 4 : 2;
  return std::min(length, bytes.size());
}

// `convert`(text), or where that fails, `convert` of each character, a character that does not
// convert becoming `stand_in`(its bytes).
template <typename Convert, typename StandIn>
std::string EachCharacter(const Text& text, Convert convert, StandIn stand_in) {
  if (std::optional<std::string> whole = convert(text)) return *whole;
  std::string result;
  for (std::string_view rest = text.view(); !rest.empty();) {
    const std::string_view character = rest.substr(0, CharacterLength(rest));
    const std::optional<std::string> converted = convert(Text::Copy(character));
    result += converted ? *converted : stand_in(character);
    rest.remove_prefix(character.size());
  }
  return result;
}

std::string Escaped(std::string_view bytes) {
  std::string escaped;
  for (unsigned char byte : bytes) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    escaped += code;
  }
  return escaped;
}

}  // namespace

std::string ToUtf8Shown(const Text& text) {
  return EachCharacter(text, &ToUtf8, [](std::string_view) { return std::string("\xEF\xBF\xBD"); });
}

Text FromUtf8Shown(std::string_view utf8) {
  if (std::optional<Text> text = FromUtf8(utf8)) return *text;
  std::string ascii;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x80) {
      ascii.push_back(c);
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ascii.push_back('?');
    }
  }
  return Text::Copy(ascii);
}

std::string ToLocaleEscaped(const Text& text) {
  return EachCharacter(text, &ToLocale, &Escaped);
}

}  // namespace quorvella
