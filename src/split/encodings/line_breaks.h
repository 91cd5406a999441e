#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "split/encodings/book_encoding.h"
#include "split/encodings/book_scan.h"
#include "values/storage.h"
#include "values/text.h"

namespace quorvella {

// Which line breaks a book's text holds: a "\r\n", a "\n". In GBK only those of whole
// characters count: the CR or LF of a two-byte character's second byte is none.
struct LineEnds {
  bool crlf = false;
  bool lf = false;
};

// The line breaks of `text`, from what a look at its bytes saw (`seen`, true where a look at
// the bytes found one), checked character by character where the encoding needs it.
LineEnds ExactLineEnds(const SharedBytes& text, Encoding encoding, LineEnds seen);

// The line break a count is cut at: the one the request names, in the book's encoding; but
// "\r\n" cuts a book saved with bare "\n" line ends at "\n".
class LineBreakChoice {
 public:
  LineBreakChoice(const Text& separator, Encoding encoding);

  // As the book's first line break suggests it (`start`: the book's first bytes after any
  // mark); writing the parts tells whether the rest of the book agrees.
  std::string FromStart(std::string_view start) const;
  // For the whole text, from what writing its parts cut at `separator` saw (`scan`): every byte
  // but the separator left out before the last part (at `dropped_separator`, -1 for none),
  // looked at here. That one was found by a search of whole characters.
  std::string FromScan(const SharedBytes& text, const BookScan& scan, std::string_view separator,
                       int32_t dropped_separator) const;
  // For the whole text, looked at here.
  std::string ForText(const SharedBytes& text) const;
  // For a text of the line breaks `ends` (exact, see ExactLineEnds).
  std::string Choose(LineEnds ends) const;

 private:
  Encoding encoding_;
  bool falls_back_to_lf_;
  std::string asked_;  // as the request names it; empty when it has no form in the encoding
  std::string crlf_;   // "\r\n" in the encoding
  std::string lf_;     // "\n"
};

}  // namespace quorvella
