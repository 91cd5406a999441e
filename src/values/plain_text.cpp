#include "values/plain_text.h"

#include <cstring>

#include "values/characters.h"

namespace quorvella {

std::optional<PlainTextEnd> FindPlainTextEnd(const SharedBytes& shared) {
  // The bytes come in pieces and are looked at only there, so that a pass over a mapped file
  // neither maps its pages in nor holds them. Which bytes begin characters follows from where
  // the run of bytes of 0x80 and above that stands before a byte began (see CharacterRuns).
  std::optional<PlainTextEnd> end;
  int64_t offset = 0;     // of the current piece
  int64_t run_start = 0;  // where the run that reaches into the current piece began
  const bool read = shared.Stream(0, shared.size(), [&](const char* piece, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece);
    const void* zero_at = std::memchr(piece, 0x00, size);
    const size_t limit =
        zero_at ? static_cast<size_t>(static_cast<const char*>(zero_at) - piece) : size;
    // Whether the byte at `at` (in this piece) begins a character.
    const auto begins_character = [&](size_t at) {
      // just after the last byte below 0x80 before `at`, in this piece
      const int64_t low = HighRunStart(bytes, 0, static_cast<int64_t>(at));
      const int64_t run = low > 0 ? offset + low : run_start;
      return (offset + static_cast<int64_t>(at) - run) % 2 == 0;
    };
    for (size_t from = 0; const void* hit = std::memchr(piece + from, 0x1A, limit - from);) {
      const auto at = static_cast<size_t>(static_cast<const char*>(hit) - piece);
      if (begins_character(at)) {
        end = PlainTextEnd{static_cast<int32_t>(offset + at), static_cast<int32_t>(offset + at)};
        return false;
      }
      from = at + 1;
    }
    if (zero_at) {
      // A 0 ends the text wherever it stands; when it is a character's second byte, that
      // character's first byte is left out.
      const auto zero = static_cast<int32_t>(offset + limit);
      end = PlainTextEnd{begins_character(limit) ? zero : zero - 1, zero};
      return false;
    }
    const int64_t low = HighRunStart(bytes, 0, static_cast<int64_t>(size));
    if (low > 0) run_start = offset + low;
    offset += static_cast<int64_t>(size);
    return true;
  });
  if (end) return end;
  if (!read) return std::nullopt;
  return PlainTextEnd{shared.size(), shared.size()};
}

}  // namespace quorvella
