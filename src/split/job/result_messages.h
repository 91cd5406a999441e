#pragma once

#include <cstddef>

#include "split/job/split_result.h"
#include "values/text.h"

namespace quorvella {

// The message a result is shown with, in the system's code page: why nothing was written, or
// which parts could not be written and why (past `most_listed` names, only their total). Empty
// for a result that needs none. Its title is kErrorTitle.
Text ResultMessage(const SplitResult& result, size_t most_listed);

}  // namespace quorvella
