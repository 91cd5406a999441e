/*
 * Puts the asked-for byte count, in decimal, between the two out-of-memory texts.
 */
#include "values/fatal_messages.h"

#include <string>

namespace quorvella {

Text OutOfMemoryMessage(int64_t bytes) {
  return Text::Copy(kOutOfMemoryBefore.str() + std::to_string(bytes) + kOutOfMemoryAfter.str());
}

}  // namespace quorvella
