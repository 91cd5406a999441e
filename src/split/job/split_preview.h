#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "split/chapters/chapter_choice.h"
#include "split/cuts/rule_plan.h"
#include "split/encodings/book_encoding.h"
#include "split/encodings/output_encoding.h"
#include "values/text.h"

namespace quorvella {

// How a book's encoding was decided.
enum class FormSource {
  kChosen,  // named by the user
  kMark,    // its byte-order mark
  kBytes,   // its bytes, looked at whole
};

// One part a split would write.
struct PreviewPart {
  Text name;         // its path
  int64_t from = 0;  // bytes [from, to) of the book file it holds
  int64_t to = 0;
  int64_t size = 0;           // bytes of its file: the mark and header, then those bytes
  std::string first_line;     // as UTF-8, blanks trimmed
  std::string first_heading;  // when cut by chapters, as UTF-8
  std::string last_heading;
};

// What a split would write, found without writing anything.
struct SplitPreview {
  BookForm form;
  FormSource source = FormSource::kBytes;
  bool has_crlf = false;  // a "\r\n" somewhere in the text
  bool has_lf = false;    // a "\n" somewhere
  bool by_chapters = false;
  std::optional<OutputEncoding> to;  // the parts' encoding, when not the book's
  std::vector<PreviewPart> parts;
  ChapterReport chapters;                   // by chapters: what was decided besides the cuts
  std::vector<OversizedChapter> oversized;  // by whole chapters: the parts of one chapter
  // Files in the parts' folder that the parts would replace, and earlier parts of the same
  // book that would remain beside them (paths).
  std::vector<Text> replaced;
  std::vector<Text> remaining;
};

}  // namespace quorvella
