#pragma once

#include <cstddef>
#include <functional>

namespace quorvella {

// Calls `work` for each of 0 to count - 1, on up to `threads` threads at once (this one among
// them, so that all of it is done when no other thread can be started).
void ForEachOnThreads(size_t count, size_t threads, const std::function<void(size_t)>& work);

}  // namespace quorvella
