#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "split/encodings/book_encoding.h"

namespace quorvella {

// `utf8` in `encoding` (UTF-8 as it is, UTF-16 in its byte order); nothing when it is not
// UTF-8 or the encoding is not a Unicode one.
std::optional<std::string> Utf8To(const std::string& utf8, Encoding encoding);

// Decode up to `room` characters of `bytes` into `out`: as many as they hold, or `room` when
// there are more; nothing when the bytes decoded are not UTF-8 by RFC 3629 (as Utf8Check
// checks it), or not UTF-16 in the byte order (a surrogate without its other half). An odd
// last byte of UTF-16 is left out.
std::optional<size_t> DecodeUtf8(std::string_view bytes, char32_t* out, size_t room);
std::optional<size_t> DecodeUtf16(std::string_view bytes, bool big_endian, char32_t* out,
                                  size_t room);

// The UTF-16 code unit of two bytes, the first as it stands in the text, in one byte order.
inline uint16_t Utf16Unit(unsigned char first, unsigned char second, bool big_endian) {
  return static_cast<uint16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
}

// Characters as UTF-8.
std::string EncodeUtf8(std::u32string_view text);
// One character's UTF-8 appended to `out`.
void AppendUtf8(char32_t character, std::string& out);
// One character's UTF-16 (a surrogate pair beyond the plane), in a byte order, appended to `out`.
void AppendUtf16(char32_t character, bool big_endian, std::string& out);

// The length of the UTF-8 character that `lead` begins, or 0 when none begins with it (RFC
// 3629: no overlong two-byte form, nothing above U+10FFFF).
size_t Utf8SequenceLength(unsigned char lead);
// Whether the first `available` of the `length` bytes at `bytes` (a lead byte of that length
// first) may begin one character: the second byte in the range its lead allows (no overlong
// form, no surrogate, nothing above U+10FFFF), the others continuation bytes.
bool ValidUtf8Start(const unsigned char* bytes, size_t length, size_t available);

// Checks bytes as UTF-8 by RFC 3629 (no overlong forms, no surrogates, nothing above
// U+10FFFF) as they come, a piece at a time. Several checks can share one text, each taking a
// stretch of it: a character is checked by the check that meets its first byte, which looks
// past its own stretch for the rest.
class Utf8Check {
 public:
  // A check of a stretch that does not begin the text: `before` holds the (up to 3) bytes just
  // before it.
  void StartAfter(std::string_view before);
  // False once the bytes are found not to be UTF-8.
  bool Take(const char* data, size_t size);
  // The stretch has ended: a character still open must be completed by `after`, the (up to 3)
  // bytes that follow it, which are empty at the text's end.
  bool Finish(std::string_view after);

  bool valid() const { return valid_; }
  // Whether a character of more than one byte was met.
  bool multibyte() const { return multibyte_; }

 private:
  static constexpr size_t kBlockBytes = 16;
  static constexpr size_t kBroken = SIZE_MAX;

  bool TakeOpen(const unsigned char* data, size_t size, size_t& at);
  // Takes whole blocks from `at`, a character's first byte; gives where the blocks stopped
  // (again a character's first byte), or kBroken.
  size_t TakeBlocks(const unsigned char* data, size_t size, size_t at);

  unsigned char open_[4] = {};  // a character begun and not yet complete
  size_t open_size_ = 0;
  size_t continuations_to_skip_ = 0;  // the rest of a character begun before the stretch
  bool valid_ = true;
  bool multibyte_ = false;
};

// What a look at UTF-16 code units found.
struct Utf16Findings {
  bool ends_text = false;      // a 0000 or 001A unit: the text ends before it
  bool has_lf = false;         // a 000A unit
  bool has_crlf = false;       // a 000D unit followed by a 000A unit
  bool break_in_high = false;  // a 0A or 0D byte as a unit's high half
  bool unpaired = false;       // a surrogate without its other half
  int zero_bytes = 0;          // 0 bytes met, counted up to 2
};

// Looks at bytes as UTF-16 code units in one byte order, a piece at a time; like Utf8Check,
// several looks can share one text, each taking a stretch of it.
class Utf16Check {
 public:
  explicit Utf16Check(bool big_endian) : big_endian_(big_endian) {}
  // A look at a stretch that begins `offset` bytes into the text: `before` holds the (up to 3)
  // bytes just before it.
  void StartAfter(int64_t offset, std::string_view before);
  // False once a unit that ends the text is met: the look stops there.
  bool Take(const char* data, size_t size);
  // The stretch has ended; `after` holds the (up to 3) bytes that follow it, empty at the
  // text's end.
  void Finish(std::string_view after);

  const Utf16Findings& findings() const { return findings_; }

 private:
  bool TakeUnit(uint16_t unit);

  bool big_endian_;
  int last_ = -1;  // the unit before, when known
  int half_ = -1;  // the first byte of a unit whose second is still to come
  Utf16Findings findings_;
};

}  // namespace quorvella
