#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvella {

// The blanks a line may begin or end with: the space, the tab, and the ideographic space
// (U+3000) that Chinese books indent with; as characters and as UTF-8.
inline bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u3000';
}
inline constexpr std::u32string_view kBlankCharacters = U" \t\u3000";
inline constexpr std::string_view kBlanksUtf8[] = {"\u3000", " ", "\t"};

// The one rule of character structure: a byte of 0x80 or above begins a two-byte character,
// whatever byte follows it.
inline bool IsLeadByte(unsigned char byte) {
  return byte >= 0x80;
}

// Where the run of bytes of 0x80 and above that ends just before `end` begins, looking back no
// further than `floor`: the byte after the last byte below 0x80 in [floor, end), or `floor`.
// Looks at many bytes at a time.
inline int64_t HighRunStart(const unsigned char* bytes, int64_t floor, int64_t end) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  int64_t p = end;
  while (p - floor >= 32) {
    uint64_t words[4];
    std::memcpy(words, bytes + p - 32, sizeof words);
    if ((words[0] & words[1] & words[2] & words[3] & kHighBits) != kHighBits) break;
    p -= 32;
  }
  while (p - floor >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + p - 8, sizeof word);
    if ((word & kHighBits) != kHighBits) break;
    p -= 8;
  }
  while (p > floor && IsLeadByte(bytes[p - 1])) --p;
  return p;
}

// The first byte below 0x80 in [from, end), or `end`. Looks at eight bytes at a time.
inline int64_t LowByteFrom(const unsigned char* bytes, int64_t from, int64_t end) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  int64_t p = from;
  while (end - p >= 32) {
    uint64_t words[4];
    std::memcpy(words, bytes + p, sizeof words);
    if ((words[0] & words[1] & words[2] & words[3] & kHighBits) != kHighBits) break;
    p += 32;
  }
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + p, sizeof word);
    if ((word & kHighBits) != kHighBits) break;
    p += 8;
  }
  while (p < end && IsLeadByte(bytes[p])) ++p;
  return p;
}

// Where a scan that stands on a character at `from` first stands at or after `target`:
// `target` itself, or `target` + 1 when `target` is the second byte of a character.
// A byte below 0x80 always ends a character (alone, or as a second byte), so every scan stands
// on the byte after it; within a run of bytes of 0x80 and above a scan steps by two, so whether
// it stands on `target` depends only on how far `target` is from where that run (or the scan)
// began. Needs from <= target < the bytes' size.
inline int64_t StepTo(const unsigned char* bytes, int64_t from, int64_t target) {
  return (target - HighRunStart(bytes, from, target)) % 2 == 0 ? target : target + 1;
}

}  // namespace quorvella
