#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvella {

// The encodings a book can be in. Everything that depends on a book's encoding (its mark, the
// header its parts begin with, how its line breaks are found and what makes it valid) is
// decided by this value, once per book, and told by its codec (Codec::Of).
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

// Big5's form: a first byte of 0x81 to 0xFE, a second of 0x40 to 0x7E or 0xA1 to 0xFE.
constexpr bool IsBig5Lead(unsigned byte) {
  return byte >= 0x81 && byte <= 0xFE;
}
constexpr bool IsBig5Trail(unsigned byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// The line break a part's header ends with: none where the part goes on with the line break it
// was cut at (cut into a count), else the book's own.
enum class HeaderBreak { kNone, kLf, kCrlf };
// The longest prefix a part can have.
constexpr size_t kMostPartPrefix = 64;
// The first `needle` in `bytes` at or after `from` that begins a code unit of `unit` bytes, or
// npos.
size_t FindInUnits(std::string_view bytes, std::string_view needle, size_t from, int unit);

}  // namespace quorvella
