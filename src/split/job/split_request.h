#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "split/cuts/rule_plan.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/book_encoding.h"
#include "split/encodings/output_encoding.h"
#include "values/text.h"

namespace quorvella {

// At most this many parts, whichever way a book is cut.
constexpr int32_t kMostParts = 10000;

// A cut into a count of even parts, the count as the user typed it ("3", " 3", "３"): the last
// part is named with it.
struct CountCut {
  Text as_typed;
};

// How to cut a book: into a count, or by a rule (a size, or chapters).
using Cut = std::variant<CountCut, CutRule>;

// One split, as asked for: which book, how to cut it, in which encoding, and at what line
// break a count is cut.
struct SplitRequest {
  Text book;  // its path, in the system's code page
  // The folder the parts go in (made when it is missing, with its parents); empty: the book's.
  Text out_folder;
  Cut cut = CountCut{};
  std::optional<Encoding> encoding;  // nothing: the book's own bytes decide
  std::optional<OutputEncoding> to;  // the parts' encoding; nothing: the book's own
  Text separator = "\r\n"_text;      // where a count is cut; "\r\n" also takes a bare "\n"
  SplitTuning tuning;                // the sizes the work is divided by
};

}  // namespace quorvella
