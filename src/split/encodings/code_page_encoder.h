#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "split/encodings/book_encoding.h"

namespace quorvella {

// How the system's converter writes each character in a two-byte code page: GB18030 (the
// system's code page) or Big5 (code page 950). Made at first use, once per code page, from the
// system's converter a row of 256 code points at a time; a character is kept only when the
// code page reads its bytes back as the same character, so a converter's best fit (é written
// as e) never passes for the character.
class CodePageEncoder {
 public:
  // For kGbk (GB18030) or kBig5.
  static const CodePageEncoder& For(Encoding code_page);

  // Appends `character` in the code page to `out`: false, appending nothing, when the code page
  // has no form for it, or (`two_bytes_at_most`) only one of four bytes.
  bool Append(char32_t character, bool two_bytes_at_most, std::string& out) const;

 private:
  explicit CodePageEncoder(Encoding code_page);

  // Each code point's bytes, from the text of one row of code points converted.
  void TakeRow(const std::u32string& row);
  // The bytes of `text` (whole characters) in the code page, split into characters, when the
  // code page reads them back as `text`.
  std::vector<std::string> Converted(const std::u32string& text) const;

  Encoding code_page_;
  // For each code point of the Basic Multilingual Plane: how many bytes (0 for none) and which.
  std::vector<uint8_t> lengths_;
  std::vector<std::array<char, 4>> bytes_;
};

}  // namespace quorvella
