#pragma once

#include "split/job/split_request.h"
#include "split/job/split_result.h"
#include "values/text.h"

namespace quorvella {

// Cuts the book of `request` as it asks and writes the parts beside it, every one or, where a
// problem shows before writing, none. The parts are put in place only once all are written
// and on the disk; what was at their names before stays where a part fails.
SplitResult Split(const SplitRequest& request);

// What Split would write, with every check it makes, and nothing written.
SplitResult Preview(const SplitRequest& request);

// The book's folder: its path up to and including the last folder separator (found as
// TextFindLast finds it, character by character), or the empty text when it has none.
Text BookFolder(const Text& path);

}  // namespace quorvella
