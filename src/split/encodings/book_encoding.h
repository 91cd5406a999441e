#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/text.h"

namespace quorvella {

// The encodings a book can be in. Everything that depends on a book's encoding (its mark, the
// header its parts begin with, how its line breaks are found and what makes it valid) is
// decided by this value, once per book.
enum class Encoding {
  kGbk,  // the system's code page (GBK, GB18030): a byte of 0x80 or above begins two bytes
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kBig5,  // Traditional Chinese (Windows code page 950): two-byte characters as in GBK
};

// A book's encoding and whether its text follows a byte-order mark, which every part then
// begins with as well.
struct BookForm {
  Encoding encoding = Encoding::kGbk;
  bool marked = false;

  friend bool operator==(const BookForm&, const BookForm&) = default;
};

// Whether a code unit of this value ends a book's text: 0x00 (NUL) or 0x1A (Ctrl-Z), in every
// encoding; only more of them may follow. (In GBK a character's second byte is no unit: see
// FindTextEnd.)
constexpr bool EndsText(uint32_t unit) {
  return unit == 0x00 || unit == 0x1A;
}

// "GBK", "UTF-8", "UTF-16LE" or "UTF-16BE".
const char* EncodingName(Encoding encoding);
// Bytes per code unit: 2 for UTF-16, 1 otherwise.
int UnitSize(Encoding encoding);
// The byte-order mark of the encoding; empty for GBK.
std::string_view ByteOrderMark(Encoding encoding);
// The line break a part's header ends with: none where the part goes on with the line break it
// was cut at (cut into a count), else the book's own.
enum class HeaderBreak { kNone, kLf, kCrlf };
// The mark, when the book has one, then the header "本书使用<Quorvella>分割" when `with_header`
// and its line break, in the book's encoding: what a part begins with.
std::string_view PartPrefix(BookForm form, bool with_header,
                            HeaderBreak header_break = HeaderBreak::kNone);
// The longest prefix a part can have.
constexpr size_t kMostPartPrefix = 64;
// The first `needle` in `bytes` at or after `from` that begins a code unit of `unit` bytes, or
// npos.
size_t FindInUnits(std::string_view bytes, std::string_view needle, size_t from, int unit);
// `text` (in the system's code page) in `encoding`; nothing when it has no such form.
std::optional<std::string> InEncoding(const Text& text, Encoding encoding);

}  // namespace quorvella
