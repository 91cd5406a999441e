/*
 * Converts a book's bytes, one piece at a time, from its encoding into an output encoding. Convert
 * reads each character with ReadCharacter and writes it with Write. It then checks that the output
 * codec decodes the written bytes back to the same characters. A character split between pieces
 * waits in carried_ until the next piece completes it. taken_ counts the bytes of earlier pieces,
 * so each Unconverted gets its place in the whole text. Call Convert on each piece in order and
 * then Finish once; a false return stops at the first problem.
 */
#include "split/encodings/transcoder.h"

#include <algorithm>
#include <optional>

#include "split/encodings/code_page_encoder.h"
#include "split/encodings/codec.h"
#include "split/encodings/double_byte_table.h"
#include "split/encodings/unicode.h"

namespace quorvella {

// For a Unicode source, table_ points at an empty table. ReadCharacter only indexes it in the GBK
// and Big5 case.
Transcoder::Transcoder(Encoding from, OutputEncoding to)
    : from_(from), to_(to), written_form_(OutputForm(to)), table_(&DoubleByteTable(from)) {
  if (to == OutputEncoding::kGbk || to == OutputEncoding::kGb18030 || to == OutputEncoding::kBig5) {
    CodePageEncoder::For(written_form_.encoding);  // made now, not inside a part
  }
}

Transcoder::Read Transcoder::ReadCharacter(const unsigned char* bytes, size_t left,
                                           char32_t* character, size_t* length) const {
  const unsigned first = bytes[0];
  switch (from_) {
    case Encoding::kUtf8: {
      const size_t size = Utf8SequenceLength(first);
      // The prefix is checked on the bytes at hand before asking for more. For example, E4
      // followed by a byte below 0x80 is invalid at once instead of being carried.
      if (size == 0 || !ValidUtf8Start(bytes, size, std::min(left, size))) return Read::kInvalid;
      if (left < size) return Read::kIncomplete;
      // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
      // four.
      char32_t value = size == 1 ? first : first & (0x7F >> size);
      for (size_t i = 1; i < size; ++i) value = value << 6 | (bytes[i] & 0x3F);
      *character = value;
      *length = size;
      return Read::kCharacter;
    }
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      const bool big_endian = from_ == Encoding::kUtf16Be;
      if (left < 2) return Read::kIncomplete;
      const uint16_t unit = Utf16Unit(bytes[0], bytes[1], big_endian);
      // A low surrogate with no high surrogate before it begins no character.
      if (unit >= 0xDC00 && unit <= 0xDFFF) return Read::kInvalid;
      if (unit < 0xD800 || unit > 0xDBFF) {
        *character = unit;
        *length = 2;
        return Read::kCharacter;
      }
      if (left < 4) return Read::kIncomplete;
      const uint16_t second = Utf16Unit(bytes[2], bytes[3], big_endian);
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (second < 0xDC00 || second > 0xDFFF) return Read::kInvalid;
      *character = 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00);
      *length = 4;
      return Read::kCharacter;
    }
    case Encoding::kGbk:
    case Encoding::kBig5: {
      if (first < 0x80) {
        *character = first;
        *length = 1;
        return Read::kCharacter;
      }
      if (left < 2) return Read::kIncomplete;
      // A zero entry means the table reads no single character there. For Big5 that is final; GBK
      // may still have a four-byte code.
      if (const char32_t found = (*table_)[first << 8 | bytes[1]]; found != 0) {
        *character = found;
        *length = 2;
        return Read::kCharacter;
      }
      // GB18030's four-byte codes, which have a digit for their second byte.
      if (from_ != Encoding::kGbk || bytes[1] < '0' || bytes[1] > '9') return Read::kInvalid;
      if (left < 4) return Read::kIncomplete;
      const std::optional<std::string> utf8 =
          CodePageToUtf8(from_, std::string_view(reinterpret_cast<const char*>(bytes), 4));
      char32_t read[2] = {};
      // The room for two characters lets a conversion that yields more than one show up as a count
      // other than 1.
      if (!utf8 || DecodeUtf8(*utf8, read, 2).value_or(0) != 1) return Read::kInvalid;
      *character = read[0];
      *length = 4;
      return Read::kCharacter;
    }
  }
  // Returned only for an Encoding value that no case names.
  return Read::kInvalid;
}

size_t Transcoder::ShownOfInvalid() const {
  // The byte that begins no character, and in a two-byte encoding the one after it.
  return from_ == Encoding::kUtf8 ? 1 : 2;
}

// The Unicode outputs take every character. The code pages may lack one, and kGbk also refuses
// GB18030's four-byte forms.
bool Transcoder::Write(char32_t character, std::string& out) const {
  switch (to_) {
    case OutputEncoding::kUtf8:
    case OutputEncoding::kUtf8Marked:
      AppendUtf8(character, out);
      return true;
    case OutputEncoding::kUtf16Le:
    case OutputEncoding::kUtf16Be:
      AppendUtf16(character, to_ == OutputEncoding::kUtf16Be, out);
      return true;
    case OutputEncoding::kGbk:
    case OutputEncoding::kGb18030:
    case OutputEncoding::kBig5:
      break;
  }
  return CodePageEncoder::For(written_form_.encoding)
      .Append(character, to_ == OutputEncoding::kGbk, out);
}

bool Transcoder::ReadsBack(std::string_view written, const std::u32string& read) {
  // One slot more than expected, so a decode with extra characters returns a count above
  // read.size() and fails.
  read_back_.resize(read.size() + 1);
  const Codec& codec = Codec::Of(written_form_.encoding);
  const std::optional<size_t> count = codec.Decode(written, read_back_.data(), read_back_.size());
  return count == read.size() && std::u32string_view(read_back_).substr(0, *count) == read;
}

// Given a character, the problem names the character that had no form; otherwise it names the raw
// bytes that read as none.
Unconverted Transcoder::Problem(int64_t at, const unsigned char* bytes, size_t length,
                                const char32_t* character) const {
  Unconverted problem;
  problem.at = at;
  if (character) {
    problem.character = *character;
  } else {
    // Copied a byte at a time: GCC 12 takes a copy of a member's bytes for an overlap
    // (-Wrestrict).
    for (size_t i = 0; i < length; ++i) problem.bytes.push_back(static_cast<char>(bytes[i]));
  }
  return problem;
}

bool Transcoder::Convert(std::string_view piece, std::string& out, Unconverted* problem) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  const size_t size = piece.size();
  const size_t written_from = out.size();
  // Twice the bytes read at most (ASCII into UTF-16), so that appending never moves them.
  out.reserve(out.size() + 2 * size + 8);
  // This holds the characters written for this piece only, since ReadsBack checks only this
  // piece's output.
  read_.clear();
  size_t at = 0;
  char32_t character = 0;
  size_t length = 0;
  // A character begun in the piece before: its bytes are completed from this one.
  while (!carried_.empty() && at < size) {
    carried_.push_back(static_cast<char>(bytes[at++]));
    const auto* carried = reinterpret_cast<const unsigned char*>(carried_.data());
    // The place of carried_'s first byte in the text. For example, with taken_ 100, two bytes
    // carried and one taken here (at 1, size 3), it is 100 + 1 − 3 = 98.
    const int64_t carried_at = taken_ + static_cast<int64_t>(at) - carried_.size();
    const Read read = ReadCharacter(carried, carried_.size(), &character, &length);
    // If the piece runs out first, carried_ keeps the bytes for the next Convert.
    if (read == Read::kIncomplete) continue;
    if (read == Read::kInvalid) {
      *problem = Problem(carried_at, carried, std::min(ShownOfInvalid(), carried_.size()), nullptr);
      return false;
    }
    if (!Write(character, out)) {
      *problem = Problem(carried_at, carried, length, &character);
      return false;
    }
    read_.push_back(character);
    carried_.clear();
  }
  while (at < size) {
    const Read read = ReadCharacter(bytes + at, size - at, &character, &length);
    if (read == Read::kIncomplete) {
      // taken_ still grows by the whole piece below, which is why a carried character's place
      // subtracts carried_.size().
      carried_.assign(reinterpret_cast<const char*>(bytes + at), size - at);
      break;
    }
    const int64_t character_at = taken_ + static_cast<int64_t>(at);
    if (read == Read::kInvalid) {
      *problem = Problem(character_at, bytes + at, std::min(ShownOfInvalid(), size - at), nullptr);
      return false;
    }
    if (!Write(character, out)) {
      *problem = Problem(character_at, bytes + at, length, &character);
      return false;
    }
    read_.push_back(character);
    at += length;
  }
  if (!ReadsBack(std::string_view(out).substr(written_from), read_)) {
    // Not expected of the converters, which are checked as they are made: said of the piece's
    // first character that does not read back.
    size_t first = 0;
    // Finds the first character whose read-back differs, stopping within read_back_.
    while (first < read_.size() && first + 1 < read_back_.size() &&
           read_[first] == read_back_[first]) {
      ++first;
    }
    *problem = Problem(taken_, nullptr, 0, &read_[std::min(first, read_.size() - 1)]);
    return false;
  }
  // Advanced only when the whole piece converted, so a failed piece leaves the count of earlier
  // bytes unchanged.
  taken_ += static_cast<int64_t>(size);
  return true;
}

// Bytes still carried mean the text ended inside a character, reported at that character's first
// byte.
bool Transcoder::Finish(Unconverted* problem) const {
  if (carried_.empty()) return true;
  *problem =
      Problem(taken_ - static_cast<int64_t>(carried_.size()),
              reinterpret_cast<const unsigned char*>(carried_.data()), carried_.size(), nullptr);
  return false;
}

}  // namespace quorvella
