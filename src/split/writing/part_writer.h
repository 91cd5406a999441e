#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "split/cuts/split_plan.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/book_form_guess.h"
#include "split/encodings/book_scan.h"
#include "split/encodings/output_encoding.h"
#include "split/encodings/transcoder.h"
#include "values/file_error.h"
#include "values/files.h"
#include "values/native_files.h"
#include "values/text.h"

namespace quorvella {

// A part that could not be written or put in place, and why.
struct FailedPart {
  Text name;
  FileError error = kNoFileError;
};

// What putting the parts in place came to.
struct Committed {
  std::vector<FailedPart> failed;  // in order, with the reason
  // Every other part is in place, but the system said their names may not be on the disk yet.
  FileError names_flush = kNoFileError;
};

// A part that could not be written in the encoding asked for, and why: where in the book.
struct ConversionProblem {
  size_t part = 0;   // its index
  int64_t at = 0;    // the bytes that stopped it, from the text's start
  Unconverted what;  // `what.at` from the part's start
};

struct StagedPart;

// The parts of one split, written to temporary files beside their names and not yet in place.
class StagedParts {
 public:
  // Room for up to `most_parts` parts, written in the folder of `book`, the work divided by
  // `tuning`.
  StagedParts(int32_t most_parts, const Text& book, const SplitTuning& tuning);
  ~StagedParts();
  StagedParts(const StagedParts&) = delete;
  StagedParts& operator=(const StagedParts&) = delete;

  // Runs `plan` on this thread, which hands the parts of `book` (the text of a book in the form
  // `guess` gives; their contents sharing the book's bytes) to the sink as it finds them, and
  // writes them meanwhile on as many threads as there are cores, up to four, each part
  // beginning with the form's prefix. Stops copying once the text may end early (unless
  // `text_end_known`: `book` was cut where its text ends) or the book turns out to be in
  // another form. With `to`, every part is written in that encoding instead, its chunks one
  // after another, and the first character that cannot be is kept (conversion_problem). Gives
  // what the copying saw of the book. Called once.
  const BookScan& Write(const SharedBytes& book, const FormGuess& guess, bool text_end_known,
                        const std::function<void(PlanSink&)>& plan,
                        std::optional<OutputEncoding> to = std::nullopt);
  // Written in another encoding: the first place in the book a part could not be converted.
  const std::optional<ConversionProblem>& conversion_problem() const { return conversion_; }
  // Gives part `index`, once written, the name it is put in place of (nothing is renamed
  // until Commit): a plan that numbers its parts by their count learns their names only at its
  // end.
  void SetTarget(size_t index, const Text& name);
  // The name part `index` is written for, as the plan gave it or SetTarget.
  const Text& PartName(size_t index) const;
  // How many parts the plan gave.
  size_t planned() const { return planned_; }
  // Puts every written part in place once its bytes are on the disk (on several threads when
  // there are many; no two parts share a name), then makes their names durable. Where the
  // system can, one flush of the folder's file system puts every part on the disk at once;
  // else, or when it fails, each part is flushed by itself. Gives the parts
  // that could not be written or put in place, in order, with the reason (what was at those
  // names before is kept), and whether the names could be flushed.
  Committed Commit();
  // Removes every temporary file, also of parts not finished; no part is put in place.
  void Discard();

 private:
  std::unique_ptr<StagedPart[]> parts_;  // one record per part, from its plan to its place
  std::unique_ptr<native::FileSystemFlush> file_system_;  // watched before any part is written
  size_t most_parts_;
  SplitTuning tuning_;
  size_t planned_ = 0;  // how many of them the plan gave
  BookScan scan_;
  std::optional<ConversionProblem> conversion_;
};

}  // namespace quorvella
