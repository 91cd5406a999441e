#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "split/book_form_guess.h"
#include "split/book_scan.h"
#include "split/split_plan.h"
#include "values/file_error.h"
#include "values/files.h"
#include "values/text.h"

namespace quorvella {

// A part that could not be written or put in place, and why.
struct FailedPart {
  Text name;
  FileError error = kNoFileError;
};

// The parts of one split, written to temporary files beside their names and not yet in place.
class StagedParts {
 public:
  // Runs `plan` on this thread, which hands the parts of `book` (the text of a book in the form
  // `guess` gives; at most `most_parts`, their contents sharing the book's bytes) to the sink as
  // it finds them, and writes them meanwhile on as many threads as there are cores, up to four,
  // each part beginning with the form's prefix. Stops copying once the text may end early or
  // the book turns out to be in another form.
  StagedParts(const SharedBytes& book, const FormGuess& guess, int32_t most_parts,
              const std::function<void(PlanSink&)>& plan);
  ~StagedParts();
  StagedParts(const StagedParts&) = delete;
  StagedParts& operator=(const StagedParts&) = delete;

  const BookScan& scan() const { return scan_; }
  // Puts every written part in place once its bytes are on the disk (on several threads when
  // there are many; no two parts share a name), then makes their names durable. Gives the parts
  // that could not be written or put in place, in order, with the reason; what was at those
  // names before is kept.
  std::vector<FailedPart> Commit();
  // Removes every temporary file, also of parts not finished; no part is put in place.
  void Discard();

 private:
  std::vector<PartFile> parts_;
  std::unique_ptr<StagedFile[]> files_;
  std::vector<char> written_;
  BookScan scan_;
};

}  // namespace quorvella
