#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "split/job/split_request.h"
#include "values/text.h"

namespace quorvella {

// A book the command line names, by its path and as it is shown.
struct NamedBook {
  Text path;
  std::string shown;  // as the terminal shows it: as typed, or the folder typed and its name
};

// The split `options` ask of `book`, its parts into `out_folder` (empty: beside it).
SplitRequest RequestFor(const SplitOptions& options, const Text& book, const Text& out_folder);

// The books the operands name: each book as it is; each folder as the .txt files directly in
// it, less the parts of an earlier split (files named as a part of another book there, or
// beginning with the header); `*skipped` counts those left out. Empty, with `*problem` (as the
// terminal shows it), for an operand that is no text.
std::vector<NamedBook> BooksNamed(const std::vector<const char*>& operands, int* skipped,
                                  std::string* problem);

// Splits `books` one after another as `options` asks, into `out_folder` (empty: beside each
// book): a line per book as it ends, then how many succeeded and failed; on a terminal, a line
// that says which book is being split meanwhile. Returns the exit status: 0 when every book was
// split, 1 when any was not, 2 when two books would write parts of the same names into
// `out_folder` (nothing is then written).
int SplitMany(const SplitOptions& options, const std::vector<NamedBook>& books, int skipped,
              const Text& out_folder);

}  // namespace quorvella
