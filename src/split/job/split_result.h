#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "split/cuts/part_names.h"
#include "split/encodings/book_encoding.h"
#include "split/encodings/output_encoding.h"
#include "split/encodings/transcoder.h"
#include "split/job/split_preview.h"
#include "split/writing/part_writer.h"
#include "values/file_error.h"
#include "values/text.h"

namespace quorvella {

// Why a split wrote nothing.
enum class Refusal {
  kNoBook,           // no path was given
  kBadCount,         // the count is not a whole number from 1 to 10000
  kNameRefused,      // the system would refuse a part's name (`name`)
  kUnreadableBook,   // the book cannot be read (`cause`)
  kNotPlainText,     // the book holds what no text does
  kBookChanged,      // the book changed while it was split
  kMarkContradicts,  // the book's mark names `marked`, not the `chosen` encoding
  kNotValid,         // the book is not valid in the `chosen` encoding
  kNoChapter,        // cutting by chapters found no heading
  kNoRuleHeading,    // the user's heading rule was found in no line
  // The user's heading rule grew too complex to tell whether line `line` is a heading.
  kHeadingRuleTooComplex,
  kTooManyParts,  // the rule would make more than 10000 parts
  kTooFewFiles,   // the process may open no more files: its limit is `open_file_limit`
  // Line `line` holds a character the encoding asked for (`to`) cannot hold, or bytes that are
  // no character (`unconverted`), in part `name`.
  kNotConvertible,
  kFolderNotMade,  // the folder the parts were to go in could not be made (`cause`)
};

struct Refused {
  Refusal reason = Refusal::kNoBook;
  RefusedName name;  // kNameRefused
  // kUnreadableBook, kFolderNotMade: the system's reason, when one is known
  FileError cause = kNoFileError;
  Encoding marked = Encoding::kGbk;  // kMarkContradicts
  Encoding chosen = Encoding::kGbk;  // kMarkContradicts, kNotValid
  int64_t open_file_limit = 0;       // kTooFewFiles
  int64_t line = 0;                  // kHeadingRuleTooComplex, kNotConvertible: from 1
  Unconverted unconverted;           // kNotConvertible, in `part` (its path)
  Text part;
  Encoding book_encoding = Encoding::kGbk;  // kNotConvertible
  OutputEncoding to = OutputEncoding::kUtf8;
};

// How a split (or its preview) ended.
struct SplitResult {
  enum class Kind {
    kWritten,      // every part is in place in `folder`
    kPreviewed,    // nothing written; `preview` shows what would be
    kRefused,      // nothing written, for the reason in `refused`
    kPartsFailed,  // the parts in `failed` could not be written; the others are in place
    // Every part is in place in `folder`, but the system said their names may not have reached
    // the disk (`names_flush`): a power cut may still lose them.
    kNotFlushed,
  };
  Kind kind = Kind::kRefused;
  Text book;  // the book's path, as asked
  // The parts' folder (the book's, or the one asked for): its path up to and including the
  // last separator.
  Text folder;
  Refused refused;
  std::vector<FailedPart> failed;
  FileError names_flush = kNoFileError;
  SplitPreview preview;
  // Written by whole chapters: the chapters larger than the size, each a part by itself.
  std::vector<OversizedChapter> oversized;
  size_t parts = 0;  // written (kWritten, kNotFlushed) or tried (kPartsFailed)
};

}  // namespace quorvella
