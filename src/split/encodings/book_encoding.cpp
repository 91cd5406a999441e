/*
 * Finds a needle only where it begins a whole code unit.
 */
#include "split/encodings/book_encoding.h"

namespace quorvella {

size_t FindInUnits(std::string_view bytes, std::string_view needle, size_t from, int unit) {
  for (size_t at = from;;) {
    const size_t found = bytes.find(needle, at);
    if (found == std::string_view::npos || found % static_cast<size_t>(unit) == 0) return found;
    // One byte on, so an overlapping aligned match is not skipped.
    at = found + 1;
  }
}

}  // namespace quorvella
