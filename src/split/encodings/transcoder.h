#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "split/encodings/book_encoding.h"
#include "split/encodings/output_encoding.h"

namespace quorvella {

// What stopped a text's conversion: a character the encoding written cannot hold, or bytes that
// are no character of the text's own.
struct Unconverted {
  int64_t at = 0;          // where its first byte is, counted from the text's start
  char32_t character = 0;  // the character, when it is one
  std::string bytes;       // otherwise its bytes, up to 4
};

// Converts a text from a book's encoding into another, a piece at a time (a character may begin
// in one piece and end in the next), and checks as it goes that the bytes written read back as
// the characters read: nothing is written that does not mean what the book says.
class Transcoder {
 public:
  Transcoder(Encoding from, OutputEncoding to);

  // Appends the next `bytes` of the text in the encoding written to `out`. False at the first
  // character that cannot be converted (`*problem` says which; `out` then holds what came
  // before it). The first bytes of a character the piece ends in are kept for the next.
  bool Convert(std::string_view bytes, std::string& out, Unconverted* problem);
  // The text has ended: false when it ended inside a character.
  bool Finish(Unconverted* problem) const;

 private:
  enum class Read { kCharacter, kIncomplete, kInvalid };
  // Reads the character `bytes` begin with into `*character`, `*length` bytes long.
  Read ReadCharacter(const unsigned char* bytes, size_t left, char32_t* character,
                     size_t* length) const;
  bool Write(char32_t character, std::string& out) const;
  // How many bytes a problem shows of bytes that begin no character.
  size_t ShownOfInvalid() const;
  // Whether `written` (whole characters) reads back as `read`.
  bool ReadsBack(std::string_view written, const std::u32string& read);
  Unconverted Problem(int64_t at, const unsigned char* bytes, size_t length,
                      const char32_t* character) const;

  Encoding from_;
  OutputEncoding to_;
  BookForm written_form_;
  const std::vector<char32_t>* table_;  // the book's two-byte codes, for a two-byte code page
  std::string carried_;                 // the first bytes of a character the last piece ended in
  int64_t taken_ = 0;                   // bytes given before this piece
  std::u32string read_;                 // the characters of the piece, and as read back
  std::u32string read_back_;
};

}  // namespace quorvella
