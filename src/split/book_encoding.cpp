/*
 * Gives per-encoding facts used when writing parts: display names, code unit sizes, byte order
 * marks and the bytes each part starts with. The part prefixes are built once for all four
 * encodings and looked up by encoding, by whether a mark is written and by whether a header is
 * included; GBK never gets a mark. Also finds a byte sequence only at offsets aligned to the
 * encoding's unit, and converts Text to an encoding's bytes.
 */
#include "split/book_encoding.h"

#include <array>

#include "split/messages.h"
#include "split/unicode.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kUtf8Header = "本书使用<Quorvella>分割";

// The four prefixes of each encoding, made once: [marked][with_header].
struct Prefixes {
  std::array<std::array<std::string, 2>, 2> of;
};

Prefixes MakePrefixes(Encoding encoding) {
  // GBK takes kPartHeader's bytes as they are, while the other encodings get the UTF-8 header
  // converted.
  const std::string header = encoding == Encoding::kGbk
                                 ? std::string(kPartHeader.view())
                                 : *Utf8To(std::string(kUtf8Header), encoding);
  const std::string mark(ByteOrderMark(encoding));
  Prefixes prefixes;
  prefixes.of[0] = {std::string(), header};
  prefixes.of[1] = {mark, mark + header};
  return prefixes;
}

}  // namespace

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf16Le:
      return "UTF-16LE";
    case Encoding::kUtf16Be:
      return "UTF-16BE";
    case Encoding::kGbk:
      break;
  }
  return "GBK";
}

int UnitSize(Encoding encoding) {
  return encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be ? 2 : 1;
}

std::string_view ByteOrderMark(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return kUtf8Mark;
    case Encoding::kUtf16Le:
      return kUtf16LeMark;
    case Encoding::kUtf16Be:
      return kUtf16BeMark;
    case Encoding::kGbk:
      break;
  }
  return {};
}

std::string_view PartPrefix(BookForm form, bool with_header) {
  // Built on the first call and looked up by the encoding's numeric value, so each entry must sit
  // at its encoding's value.
  static const std::array<Prefixes, 4> kPrefixes = {
      MakePrefixes(Encoding::kGbk), MakePrefixes(Encoding::kUtf8), MakePrefixes(Encoding::kUtf16Le),
      MakePrefixes(Encoding::kUtf16Be)};
  const bool marked = form.marked && form.encoding != Encoding::kGbk;
  return kPrefixes[static_cast<size_t>(form.encoding)].of[marked][with_header];
}

size_t FindInUnits(std::string_view bytes, std::string_view needle, size_t from, int unit) {
  for (size_t at = from;;) {
    const size_t found = bytes.find(needle, at);
    // A match at an offset that is not a multiple of the unit straddles two units, so the search
    // resumes one byte later: with unit 2, a match at 5 is skipped and the search restarts at 6.
    if (found == std::string_view::npos || found % static_cast<size_t>(unit) == 0) return found;
    at = found + 1;
  }
}

std::optional<std::string> InEncoding(const Text& text, Encoding encoding) {
  // GBK text's bytes are taken as they are, with no conversion.
  if (encoding == Encoding::kGbk) return text.str();
  const std::optional<std::string> utf8 = ToUtf8(text);
  if (!utf8) return std::nullopt;
  return Utf8To(*utf8, encoding);
}

}  // namespace quorvella
