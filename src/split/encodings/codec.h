#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/encodings/book_encoding.h"
#include "values/storage.h"
#include "values/text.h"

namespace quorvella {

// Everything a book's encoding decides, in one value made once per encoding: its name, its code
// units, its mark, the header its parts begin with, its line breaks, where its text ends, how
// a line feed is found among its bytes and how a line is decoded. A new encoding is one more
// codec here and one more rule in the detector (book_form_guess.cpp).
class Codec {
 public:
  static const Codec& Of(Encoding encoding);

  Encoding encoding() const { return encoding_; }
  // "GBK", "UTF-8", "UTF-16LE" or "UTF-16BE".
  const char* name() const { return name_; }
  // Bytes per code unit: 2 for UTF-16, 1 otherwise.
  int unit() const { return unit_; }
  bool big_endian() const { return big_endian_; }
  // A code page of two-byte characters (GBK): a byte of 0x80 or above begins a character of two
  // bytes, whatever the second; a 0x1A or a line break as a second byte belongs to its
  // character. Its text ends, its lines break and its cuts fall by that rule.
  bool two_byte_code_page() const { return two_byte_code_page_; }
  // UTF-8, whose books are checked valid as they are copied.
  bool utf8() const { return encoding_ == Encoding::kUtf8; }

  // The encoding named `name` (letters in any case), by its name or another name it goes by
  // (gb18030 for GBK); nothing for a name of none.
  static std::optional<Encoding> Named(std::string_view name);
  // The byte-order mark; empty for GBK, which has none.
  std::string_view mark() const { return mark_; }
  // What a part begins with: the mark when the book has one, then the header
  // "本书使用<Quorvella>分割" and `header_break` when `with_header`.
  std::string_view Prefix(bool marked, bool with_header,
                          HeaderBreak header_break = HeaderBreak::kNone) const;
  // "\r", "\n" and "\r\n" in the encoding.
  std::string_view cr() const { return cr_; }
  std::string_view lf() const { return lf_; }
  std::string_view crlf() const { return crlf_; }

  // The value of the code unit whose bytes begin at `bytes`, as they stand in the text.
  uint32_t UnitAt(const unsigned char* bytes) const;
  // Whether the code unit whose bytes begin at `bytes` ends the text (see EndsText).
  bool EndsTextAt(const unsigned char* bytes) const { return EndsText(UnitAt(bytes)); }

  // The first line feed in `bytes` at or after `from` (a unit boundary), where `bytes` begin
  // `bytes_start` bytes into the text (an even number, for UTF-16): the place of its first byte
  // in the text, or -1 when there is none. In a two-byte code page a 0A byte that is a
  // character's second byte is none; `second_byte_first` says that the first of `bytes` is one
  // (see SecondByteAfter).
  int64_t FindLineFeed(std::string_view bytes, size_t from, int64_t bytes_start,
                       bool second_byte_first = false) const;
  // Whether the byte after `bytes` is a character's second byte (always false but in a
  // two-byte code page), where `second_byte_first` says so of the first of `bytes`: so a
  // reading a piece at a time carries it from each piece to the next.
  bool SecondByteAfter(std::string_view bytes, bool second_byte_first) const;

  // Up to `room` characters of `line` into `out`: as many as it holds, or `room` when there are
  // more; nothing when the bytes decoded are not text in the encoding (decoded strictly; a
  // two-byte code page as the system's converter reads it).
  std::optional<size_t> Decode(std::string_view line, char32_t* out, size_t room) const;
  // Whether a book named to be in this encoding is checked whole before it is written (Big5;
  // Unicode texts are checked as they are copied, and GBK, the system's own code page, takes
  // any bytes).
  bool checked_whole() const { return encoding_ == Encoding::kBig5; }
  // Whether a whole book's `text` (its end decided) is made of this code page's characters: for
  // Big5, a byte of 0x81 to 0xFE and a second byte of 0x40 to 0x7E or 0xA1 to 0xFE. Read a
  // piece at a time. True for encodings not checked_whole().
  bool HoldsOnlyCharacters(const SharedBytes& text) const;
  // Every byte sequence that Decode reads as the character `c`: one in Unicode, and in GBK each
  // code the system's converter reads so (a code page may give a character two). Empty when
  // that cannot be told without the line around it: in Big5, whose lines with codes beyond its
  // table the system's converter reads whole; and when `c` has no form here.
  std::vector<std::string> FormsOf(char32_t c) const;
  // UTF-8 written in the program, or `text` in the system's code page, in this encoding;
  // nothing when it has no form here.
  std::optional<std::string> FromUtf8(std::string_view utf8) const;
  std::optional<std::string> FromCodePage(const Text& text) const;

 private:
  explicit Codec(Encoding encoding);

  Encoding encoding_;
  const char* name_;
  int unit_;
  bool big_endian_;
  bool two_byte_code_page_;
  std::string_view other_name_;  // another name it goes by, or empty
  std::string_view mark_;
  std::string cr_, lf_, crlf_;
  // [marked][with_header][header_break]
  std::array<std::array<std::array<std::string, 3>, 2>, 2> prefixes_;
};

}  // namespace quorvella
