#pragma once

#include <cstdint>

#include "values/storage.h"

namespace quorvella::native {

// The descriptor of the file `bytes` are a mapping of, and where they begin in it; false for
// bytes that are no mapping (on the heap, or literals).
bool MappedFrom(const SharedBytes& bytes, int* fd, int64_t* offset);

}  // namespace quorvella::native
