#include "split/encodings/book_encoding.h"

#include "split/encodings/codec.h"

namespace quorvella {

// What each encoding decides is its codec's: these name the few things most callers need.

const char* EncodingName(Encoding encoding) {
  return Codec::Of(encoding).name();
}

int UnitSize(Encoding encoding) {
  return Codec::Of(encoding).unit();
}

std::string_view ByteOrderMark(Encoding encoding) {
  return Codec::Of(encoding).mark();
}

std::string_view PartPrefix(BookForm form, bool with_header, HeaderBreak header_break) {
  return Codec::Of(form.encoding).Prefix(form.marked, with_header, header_break);
}

size_t FindInUnits(std::string_view bytes, std::string_view needle, size_t from, int unit) {
  for (size_t at = from;;) {
    const size_t found = bytes.find(needle, at);
    if (found == std::string_view::npos || found % static_cast<size_t>(unit) == 0) return found;
    at = found + 1;
  }
}

std::optional<std::string> InEncoding(const Text& text, Encoding encoding) {
  return Codec::Of(encoding).FromCodePage(text);
}

}  // namespace quorvella
