#include "values/code_page.h"
#include "values/memory.h"

#include <iconv.h>
#include <langinfo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace quorvella {
namespace {

constexpr const char* kSystemCodePage = "GB18030";
// The room a converter takes when the system loads it, with some to spare.
constexpr size_t kConverterRoom = 1 << 20;

// Whether this much more could be mapped into the process. The system loads converters as
// libraries, and one it cannot load for want of address space shows as a conversion that does
// not exist.
bool AddressSpaceLeft(size_t bytes) {
  void* probe = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return false;
  munmap(probe, bytes);
  return true;
}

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
    if (!AddressSpaceLeft(kConverterRoom)) ReportOutOfMemory(kConverterRoom);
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

// CP950, as Windows has it, so that both systems read a Big5 book alike.
constexpr const char* kBig5 = "CP950";

std::optional<std::string> Big5FromUtf8(std::string_view utf8) {
  return Convert(utf8, "UTF-8", kBig5);
}

std::optional<std::string> Big5ToUtf8(std::string_view big5) {
  if (std::optional<std::string> utf8 = Convert(big5, kBig5, "UTF-8")) return utf8;
  // Hong Kong's characters, which Big5 books in Cantonese hold many of, where the system knows
  // them (code page 950 has none).
  return Convert(big5, "BIG5-HKSCS", "UTF-8");
}

}  // namespace quorvella
