#include "values/code_page.h"
#include "values/memory.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quorvella {
namespace {

constexpr const char* kSystemCodePage = "GB18030";

const char* LocaleCodeSet() {
  const char* code_set = nl_langinfo(CODESET);
  // The C locale names plain ASCII; file names on this platform are UTF-8 in practice.
  if (!code_set || !*code_set || std::strcmp(code_set, "ANSI_X3.4-1968") == 0) return "UTF-8";
  return code_set;
}

// The converters this thread has opened, kept for its next conversions: opening one costs more
// than converting a file name with it.
class Converters {
 public:
  ~Converters() {
    for (const Entry& entry : entries_) iconv_close(entry.converter);
  }
  // A converter in its initial state, or (iconv_t)-1.
  iconv_t Get(const char* from, const char* to) {
    for (const Entry& entry : entries_) {
      if (entry.from == from && entry.to == to) {
        iconv(entry.converter, nullptr, nullptr, nullptr, nullptr);
        return entry.converter;
      }
    }
    const iconv_t converter = iconv_open(to, from);
    if (converter != reinterpret_cast<iconv_t>(-1)) entries_.push_back({from, to, converter});
    return converter;
  }

 private:
  struct Entry {
    std::string from, to;
    iconv_t converter;
  };
  std::vector<Entry> entries_;
};

std::optional<std::string> Convert(std::string_view bytes, const char* from, const char* to) {
  if (bytes.empty()) return std::string();
  thread_local Converters converters;
  iconv_t converter = converters.Get(from, to);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    // A converter that cannot be had for want of memory is no text that fails to convert.
    if (errno == ENOMEM) ReportOutOfMemory(static_cast<int64_t>(bytes.size()) * 4 + 16);
    return std::nullopt;
  }
  std::string result(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* out = result.data();
  size_t out_left = result.size();
  const bool ok = iconv(converter, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) &&
                  iconv(converter, nullptr, nullptr, &out, &out_left) != static_cast<size_t>(-1);
  if (!ok || in_left != 0) return std::nullopt;
  result.resize(result.size() - out_left);
  return result;
}

// The bytes of the GB18030 character that begins `bytes`: four for a first byte followed by a
// digit, two for any other first byte, else one (never more than there are).
size_t CharacterLength(std::string_view bytes) {
  const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t length = 1;
  if (byte(0) >= 0x80 && bytes.size() >= 2) length = byte(1) >= '0' && byte(1) <= '9' ? 4 : 2;
  return std::min(length, bytes.size());
}

// Converts GB18030 `bytes` character by character where they do not convert as a whole: each
// character that is no character, or has none in `to`, becomes `stand_in`(its bytes).
std::string ConvertEach(std::string_view bytes, const char* to,
                        const std::function<std::string(std::string_view)>& stand_in) {
  if (std::optional<std::string> whole = Convert(bytes, kSystemCodePage, to)) return *whole;
  iconv_t converter = iconv_open(to, kSystemCodePage);
  std::string result;
  if (converter == reinterpret_cast<iconv_t>(-1)) return stand_in(bytes);
  std::string out(64, '\0');
  while (!bytes.empty()) {
    const size_t length = CharacterLength(bytes);
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = length;
    char* target = out.data();
    size_t out_left = out.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &in_left, &target, &out_left) != static_cast<size_t>(-1) &&
        in_left == 0) {
      result.append(out.data(), out.size() - out_left);
    } else {
      result += stand_in(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  iconv_close(converter);
  return result;
}

std::optional<Text> ToText(std::optional<std::string> converted) {
  // A converted 0 byte would cut the text short; such input has no place in a text.
  if (!converted || converted->find('\0') != std::string::npos) return std::nullopt;
  return Text::Copy(*converted);
}

}  // namespace

std::optional<std::string> ToLocale(const Text& text) {
  return Convert(text.view(), kSystemCodePage, LocaleCodeSet());
}

std::optional<Text> FromLocale(std::string_view bytes) {
  return ToText(Convert(bytes, LocaleCodeSet(), kSystemCodePage));
}

std::optional<Text> FromUtf8(std::string_view bytes) {
  return ToText(Convert(bytes, "UTF-8", kSystemCodePage));
}

Text Utf8Text(std::string_view literal) {
  return FromUtf8(literal).value_or(Text());
}

std::optional<std::string> ToUtf8(const Text& text) {
  return Convert(text.view(), kSystemCodePage, "UTF-8");
}

std::string ToUtf8Shown(const Text& text) {
  return ConvertEach(text.view(), "UTF-8", [](std::string_view) { return "\xEF\xBF\xBD"; });
}

std::string ToLocaleEscaped(const Text& text) {
  return ConvertEach(text.view(), LocaleCodeSet(), [](std::string_view bytes) {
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
