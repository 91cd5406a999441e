#pragma once

#include <cstddef>

#include "split/job/split_result.h"
#include "values/text.h"

namespace quorvella {

// The message a result is shown with in the window: the job's (ResultMessage), in the window's
// words where the command line's differ (每2M where the command line says --size).
Text WindowMessage(const SplitResult& result, size_t most_listed);

}  // namespace quorvella
