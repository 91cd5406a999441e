#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "split/chapters/chapter_choice.h"
#include "split/chapters/heading_pattern.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/book_encoding.h"
#include "values/storage.h"

namespace quorvella {

// How the command line may cut a book instead of into a count of even parts.
struct CutRule {
  enum class Kind {
    kSize,           // parts of `amount` bytes of text at least, ended at a line break
    kChapters,       // parts of `amount` chapters
    kWholeChapters,  // parts of whole chapters, each `amount` bytes of text at most
  };
  Kind kind = Kind::kSize;
  int64_t amount = 0;
  // By chapters: the user's own rule for headings, in place of the automatic choice (when it
  // holds one).
  HeadingPattern headings = HeadingPattern();

  // Whether the parts begin at chapters.
  bool ByChapters() const { return kind != Kind::kSize; }
};

// A chapter larger than the size of whole chapters a part may hold: a part by itself.
struct OversizedChapter {
  std::string heading;  // as UTF-8, blanks trimmed
  int64_t bytes = 0;    // of text, with what comes before it in its part
  int64_t limit = 0;    // the size it is larger than
};

// A part as a rule cuts it: bytes [from, to) of the book's text (after any mark), and the
// first and last chapter headings in it (as UTF-8, blanks trimmed) when cut by chapters.
struct RulePart {
  int32_t from = 0;
  int32_t to = 0;
  std::string first_heading;
  std::string last_heading;
};

// Told of each part as soon as the rule has found where it ends, in order.
using RulePartFound = std::function<void(const RulePart& part)>;

// What cutting by a rule came to: how many parts, or that there was no chapter heading to cut
// at, or that the book could not be read.
struct RuleCuts {
  size_t parts = 0;
  bool no_heading = false;
  bool unreadable = false;
  bool stopped = false;     // `seen` stopped it
  bool read_whole = false;  // the whole text was read (and shown to `seen`, when given)
  // More parts than the most asked for: `parts` is that most plus one, and the text was read
  // only as far as needed to be sure.
  bool too_many = false;
  // The user's heading rule could not tell whether this line (from 1) is a heading: matching it
  // grew too complex. Nothing was cut.
  int64_t heading_rule_failed_at = 0;
  ChapterReport chapters;                   // what cutting by chapters decided besides its cuts
  std::vector<OversizedChapter> oversized;  // by whole chapters: the parts of one chapter
};

// Cuts `text` (in `encoding`) by `rule`. By size, a part ends at the first line break (the line
// feed of the encoding, a CR before it included) that ends at or after its start plus the
// size: a line longer than that makes a longer part, and no line is ever cut. By chapters, a
// part begins at every amount-th chapter after the first (a volume line directly before its
// heading, blank lines between allowed, goes with it); whatever comes before the first chapter
// goes with the first part. By whole chapters, chapters are packed in order into parts of at
// most the amount of bytes, a part ending where its next chapter would take it past that; a
// chapter larger than that on its own (with whatever comes before the first) is a part by
// itself. Which heading-like lines begin chapters is ChapterChoice's to say
// (or, with the user's rule, every line of at most 64 characters it is found in). The
// parts join to the whole text. The book is read once, a piece at a time, and only the part being
// looked for is held. Cutting by chapters reads the whole text: each piece read is shown to `seen`,
// when given, before any part found in it; it stops when `seen` returns false. Either stops as
// soon as more than `most_parts` parts are certain. The text is read `tuning.rule_block` bytes at
// a time.
RuleCuts CutByRule(const SharedBytes& text, Encoding encoding, const CutRule& rule,
                   const RulePartFound& found, const ChunkSink& seen = {},
                   size_t most_parts = SIZE_MAX, const SplitTuning& tuning = SplitTuning());

// The line break the first line of `text` ends with: CRLF or LF (LF when it has none).
HeaderBreak FirstLineBreak(const SharedBytes& text, Encoding encoding,
                           const SplitTuning& tuning = SplitTuning());

// The first line of bytes [from, to) of `text` after any line breaks it begins with, as UTF-8
// with its blanks trimmed, and "…" after its first kShownLineCharacters characters when it is
// longer; empty when it is not text.
constexpr size_t kShownLineCharacters = 40;
std::string FirstLine(const SharedBytes& text, Encoding encoding, int32_t from, int32_t to);

}  // namespace quorvella
