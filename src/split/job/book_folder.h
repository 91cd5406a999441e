#pragma once

#include <optional>
#include <vector>

#include "values/text.h"

namespace quorvella {

// The books directly in `folder` (its files ending in .txt, in the order of their names' bytes),
// less the parts of earlier splits: a file named as a part of another book there (that book's
// name less its last 4 bytes, then digits, then ".txt"), or beginning with a part's header in
// any encoding. `*skipped` counts those left out, and the names the system cannot give as
// texts; nothing when the folder cannot be read.
std::optional<std::vector<Text>> BooksInFolder(const Text& folder, int* skipped);

}  // namespace quorvella
