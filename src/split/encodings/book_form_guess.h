#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "split/encodings/book_encoding.h"
#include "values/storage.h"

namespace quorvella {

// How far the bytes copied into the parts must be looked at to hold a book's form.
enum class FormTrust {
  kSettled,      // nothing in the book can change it: a mark, or the whole book has decided
  kMustBeValid,  // given by the user: the book must be valid in it
  kGuessed,      // from the book's start: the rest must agree, or the whole book decides
};

// A book's form, how sure it is, and whether the book was found to be no text the split
// understands (a UTF-32 mark).
struct FormGuess {
  BookForm form;
  FormTrust trust = FormTrust::kSettled;
  bool refused = false;
};

// The encoding a byte-order mark at the start of `bytes` names; nothing without one. UTF-32's
// marks (FF FE 00 00, 00 00 FE FF) set `*utf32`.
std::optional<Encoding> MarkedEncoding(std::string_view bytes, bool* utf32);

// The form the start of a book of `size` bytes suggests:
// - a byte-order mark decides;
// - UTF-16 in one byte order when the size is even, the start has a "\n" unit (0A 00 for LE),
//   no 0A or 0D byte as a unit's high half, at least two 0 bytes, no 0000 or 001A unit and no
//   surrogate without its other half;
// - UTF-8 when the start is valid UTF-8 with a character of more than one byte;
// - GBK otherwise: settled once the start is not UTF-8, guessed while it is plain ASCII.
// When `start` is the whole book, the guess is settled.
FormGuess GuessForm(std::string_view start, int64_t size);

// The form the whole book decides by the same rules, in one pass over it; nothing when it
// cannot be read.
std::optional<FormGuess> DecideForm(const SharedBytes& book);

// A book the rules above take for GBK is Big5 when the first 32768 two-byte characters of its
// text (after however much ASCII) all have Big5's form, all but at most one in a hundred of them
// are Big5's own or Hong Kong's (HKSCS; the others are of other extensions), and more of them
// are common characters when read as Big5 than when read as GBK (a short table of the most
// common, in both forms for GBK). When neither reading makes one, clearly more must be Big5's
// frequent characters (A440 to C67E) than GB2312's first level (B0A1 to D7F9): at least three,
// and twice as many. Otherwise, and when the book cannot be read, it stays GBK, the system's
// own code page. Every other form is kept. The same on every system.
FormGuess TellBig5(const FormGuess& guess, const SharedBytes& book);

// Where the text held in `bytes` (after any mark) ends: before the first 0x00 or 0x1A byte in
// UTF-8, before the first 0000 or 001A unit in UTF-16 (an odd last byte is no text either);
// GBK books by the system code page's rule. Nothing when the bytes cannot be read.
std::optional<int32_t> FindTextEnd(const SharedBytes& bytes, Encoding encoding);

}  // namespace quorvella
