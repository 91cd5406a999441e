#include "split/encodings/unicode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace quorvella {
namespace {

// Sixteen bytes, as signed values, looked at side by side: comparisons give -1 where they hold.
using Block = signed char __attribute__((vector_size(16)));

Block LoadBlock(const unsigned char* bytes) {
  Block block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

// How many bytes of `block` come before its first that is not 0 (16 when none is).
size_t PlainBytes(Block block) {
  uint64_t halves[2];
  std::memcpy(halves, &block, sizeof halves);
  if (halves[0] != 0) return static_cast<size_t>(std::countr_zero(halves[0]) / 8);
  if (halves[1] != 0) return 8 + static_cast<size_t>(std::countr_zero(halves[1]) / 8);
  return sizeof block;
}

bool Any(Block block) {
  uint64_t halves[2];
  std::memcpy(halves, &block, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Whether the `length` bytes at `bytes` (a lead byte of that length first) are one character.
bool ValidSequence(const unsigned char* bytes, size_t length) {
  return ValidUtf8Start(bytes, length, length);
}

void AppendUnit(std::string& out, uint16_t unit, bool big_endian) {
  const auto high = static_cast<char>(unit >> 8);
  const auto low = static_cast<char>(unit & 0xFF);
  out.push_back(big_endian ? high : low);
  out.push_back(big_endian ? low : high);
}

bool IsHighSurrogate(int unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(int unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;  // a continuation byte, or an overlong two-byte form
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;  // above U+10FFFF
}

bool ValidUtf8Start(const unsigned char* bytes, size_t length, size_t available) {
  if (available < 2 || length < 2) return true;
  const unsigned char lead = bytes[0];
  const unsigned char second = bytes[1];
  // The second byte's range is narrower after some leads: no overlong forms, no surrogates,
  // nothing above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (second < low || second > high) return false;
  for (size_t i = 2; i < length && i < available; ++i) {
    if (!IsContinuation(bytes[i])) return false;
  }
  return true;
}

void AppendUtf16(char32_t character, bool big_endian, std::string& out) {
  if (character < 0x10000) {
    AppendUnit(out, static_cast<uint16_t>(character), big_endian);
    return;
  }
  const char32_t above = character - 0x10000;
  AppendUnit(out, static_cast<uint16_t>(0xD800 | (above >> 10)), big_endian);
  AppendUnit(out, static_cast<uint16_t>(0xDC00 | (above & 0x3FF)), big_endian);
}

std::optional<size_t> DecodeUtf8(std::string_view text, char32_t* out, size_t room) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t count = 0;
  for (size_t at = 0; at < text.size() && count < room; ++count) {
    const size_t length = Utf8SequenceLength(bytes[at]);
    if (length == 0 || at + length > text.size()) return std::nullopt;
    if (length > 1 && !ValidSequence(bytes + at, length)) return std::nullopt;
    char32_t code = length == 1 ? bytes[at] : bytes[at] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (bytes[at + i] & 0x3F);
    out[count] = code;
    at += length;
  }
  return count;
}

std::optional<size_t> DecodeUtf16(std::string_view text, bool big_endian, char32_t* out,
                                  size_t room) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t count = 0;
  for (size_t at = 0; at + 1 < text.size() && count < room; at += 2, ++count) {
    const uint16_t unit = Utf16Unit(bytes[at], bytes[at + 1], big_endian);
    if (IsHighSurrogate(unit) && at + 3 < text.size()) {
      const uint16_t low = Utf16Unit(bytes[at + 2], bytes[at + 3], big_endian);
      if (!IsLowSurrogate(low)) return std::nullopt;
      out[count] = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      return std::nullopt;
    } else {
      out[count] = unit;
    }
  }
  return count;
}

std::optional<std::string> Utf8To(const std::string& utf8, Encoding encoding) {
  Utf8Check check;
  if (!check.Take(utf8.data(), utf8.size()) || !check.Finish({})) return std::nullopt;
  if (encoding == Encoding::kUtf8) return utf8;
  if (encoding != Encoding::kUtf16Le && encoding != Encoding::kUtf16Be) return std::nullopt;
  const bool big_endian = encoding == Encoding::kUtf16Be;
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = Utf8SequenceLength(bytes[at]);
    uint32_t code = length == 1 ? bytes[at] : bytes[at] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (bytes[at + i] & 0x3F);
    at += length;
    AppendUtf16(code, big_endian, out);
  }
  return out;
}

void Utf8Check::StartAfter(std::string_view before) {
  // The last byte before that is no continuation byte begins the character the stretch may
  // start inside of.
  const auto* bytes = reinterpret_cast<const unsigned char*>(before.data());
  for (size_t back = 1; back <= before.size() && back <= 3; ++back) {
    const unsigned char byte = bytes[before.size() - back];
    if (IsContinuation(byte)) continue;
    const size_t length = Utf8SequenceLength(byte);
    if (length > back) continuations_to_skip_ = length - back;
    return;
  }
}

bool Utf8Check::TakeOpen(const unsigned char* data, size_t size, size_t& at) {
  const size_t length = Utf8SequenceLength(open_[0]);
  while (open_size_ < length && at < size) open_[open_size_++] = data[at++];
  if (open_size_ < length) return true;
  open_size_ = 0;
  return ValidSequence(open_, length);
}

bool Utf8Check::Take(const char* piece, size_t size) {
  if (!valid_) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(piece);
  size_t at = 0;
  for (; continuations_to_skip_ > 0 && at < size; --continuations_to_skip_, ++at) {
    if (!IsContinuation(data[at])) return valid_ = false;
  }
  if (open_size_ > 0 && !TakeOpen(data, size, at)) return valid_ = false;
  while (at < size) {
    at = TakeBlocks(data, size, at);
    if (at == kBroken) return valid_ = false;
    // What the words left: a character they do not look at, or the piece's last bytes. A few
    // characters are taken one at a time before the words go on.
    for (const size_t stop = std::min(size, at + kBlockBytes); at < stop;) {
      const unsigned char lead = data[at];
      if (lead < 0x80) {
        ++at;
        continue;
      }
      const size_t length = Utf8SequenceLength(lead);
      if (length == 0) return valid_ = false;
      multibyte_ = true;
      if (size - at < length) {
        open_size_ = 0;
        while (at < size) open_[open_size_++] = data[at++];
        return true;
      }
      if (!ValidSequence(data + at, length)) return valid_ = false;
      at += length;
    }
  }
  return true;
}

size_t Utf8Check::TakeBlocks(const unsigned char* data, size_t size, size_t at) {
  // Sixteen bytes at a time, each told by its own value and the two before it (read again as
  // a block that starts one and two bytes earlier): the text is valid where the continuation
  // bytes (80 to BF) are exactly those that a first byte of two (C0 and above) one byte back,
  // or of three (E0 and above) two bytes back, calls for. Bytes that need more than that look
  // (C0, C1, E0, ED and F0 to FF) are left to the caller, as is the text's start, where no
  // bytes stand before.
  if (at < 2) return at;
  const size_t start = at;
  for (; size - at >= kBlockBytes; at += kBlockBytes) {
    const Block bytes = LoadBlock(data + at);
    const Block one_back = LoadBlock(data + at - 1);
    const Block two_back = LoadBlock(data + at - 2);
    const Block high = bytes < 0;
    if (!Any(high | (one_back < 0) | (two_back < 0))) continue;  // ASCII
    multibyte_ = true;
    const Block special =
        ((bytes >= -16) & high) | ((bytes | 1) == -63) | (bytes == -32) | (bytes == -19);
    if (Any(special)) break;
    const Block continuation = bytes < -64;
    const Block called_for =
        ((one_back >= -64) & (one_back < 0)) | ((two_back >= -32) & (two_back < 0));
    if (Any(continuation ^ called_for)) return kBroken;
  }
  // Back to the first byte of a character that runs on past where the blocks stopped.
  size_t first = at;
  while (first > start && at - first < 3 && IsContinuation(data[first - 1])) --first;
  if (first > start && Utf8SequenceLength(data[first - 1]) > at - (first - 1)) return first - 1;
  return at;
}

bool Utf8Check::Finish(std::string_view after) {
  if (!valid_) return false;
  if (open_size_ == 0) return true;
  size_t at = 0;
  if (!TakeOpen(reinterpret_cast<const unsigned char*>(after.data()), after.size(), at) ||
      open_size_ > 0) {
    return valid_ = false;
  }
  return true;
}

void Utf16Check::StartAfter(int64_t offset, std::string_view before) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(before.data());
  const size_t size = before.size();
  const bool odd = offset % 2 != 0;
  if (odd && size >= 1) half_ = bytes[size - 1];
  // The whole unit before the stretch's first one, for surrogates and "\r\n".
  const size_t unit_end = odd ? size - 1 : size;
  if (size >= 2 && unit_end >= 2) {
    last_ = Utf16Unit(bytes[unit_end - 2], bytes[unit_end - 1], big_endian_);
  }
}

bool Utf16Check::TakeUnit(uint16_t unit) {
  const unsigned high = unit >> 8;
  const unsigned low = unit & 0xFF;
  if (EndsText(unit)) {
    findings_.ends_text = true;
    return false;
  }
  if (findings_.zero_bytes < 2) findings_.zero_bytes += (high == 0) + (low == 0);
  if (unit == 0x000A) {
    findings_.has_lf = true;
    if (last_ == 0x000D) findings_.has_crlf = true;
  }
  if (high == 0x0A || high == 0x0D) findings_.break_in_high = true;
  if (IsHighSurrogate(last_) != IsLowSurrogate(unit)) findings_.unpaired = true;
  last_ = unit;
  return true;
}

bool Utf16Check::Take(const char* piece, size_t size) {
  if (findings_.ends_text) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(piece);
  size_t at = 0;
  if (half_ >= 0 && size > 0) {
    const auto first = static_cast<unsigned char>(std::exchange(half_, -1));
    if (!TakeUnit(Utf16Unit(first, data[at++], big_endian_))) return false;
  }
  // The bytes of a block that are its units' high halves.
  const Block high_halves = big_endian_
                                ? Block{-1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0}
                                : Block{0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1};
  while (at + 1 < size) {
    if (size - at >= sizeof(Block) && last_ >= 0 && !IsHighSurrogate(last_)) {
      // Most units of Chinese text need no look of their own: none of their high halves is
      // 00, 0A, 0D or a surrogate's (D8 to DF). Eight units at a time are looked at for those.
      const Block bytes = LoadBlock(data + at);
      const Block special =
          (bytes == 0) | (bytes == 0x0A) | (bytes == 0x0D) |
          ((bytes & static_cast<signed char>(0xF8)) == static_cast<signed char>(0xD8));
      // The units before the first that needs a look are passed over.
      const size_t plain = PlainBytes(special & high_halves) & ~size_t{1};
      at += plain;
      if (plain > 0) last_ = Utf16Unit(data[at - 2], data[at - 1], big_endian_);
      if (plain == sizeof(Block)) continue;
    }
    const uint16_t unit = Utf16Unit(data[at], data[at + 1], big_endian_);
    at += 2;
    if (!TakeUnit(unit)) return false;
  }
  if (at < size) half_ = data[at];
  return true;
}

void Utf16Check::Finish(std::string_view after) {
  if (findings_.ends_text) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(after.data());
  size_t at = 0;
  if (half_ >= 0) {
    if (after.empty()) {
      findings_.unpaired = true;  // half a unit at the text's end
      return;
    }
    const auto first = static_cast<unsigned char>(std::exchange(half_, -1));
    if (!TakeUnit(Utf16Unit(first, bytes[at++], big_endian_))) return;
  }
  if (!IsHighSurrogate(last_)) return;
  if (after.size() < at + 2) {
    findings_.unpaired = true;
    return;
  }
  if (!IsLowSurrogate(Utf16Unit(bytes[at], bytes[at + 1], big_endian_))) {
    findings_.unpaired = true;
  }
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(c, out);
  return out;
}

}  // namespace quorvella
