#include "split/book_form_guess.h"

#include <algorithm>
#include <cstring>

#include "split/codec.h"
#include "split/unicode.h"
#include "values/plain_text.h"

namespace quorvella {
namespace {

// What one pass over a book's bytes tells of its form, whether it sees all of them or only
// their start.
class FormEvidence {
 public:
  void Take(const char* data, size_t size) {
    little_.Take(data, size);
    big_.Take(data, size);
    if (utf8_ended_) return;
    // UTF-8 text ends at the first 0x00 or 0x1A byte: what follows is padding or no text.
    size_t text = size;
    for (const char ending : {'\x00', '\x1A'}) {
      if (const void* found = std::memchr(data, ending, text)) {
        text = static_cast<size_t>(static_cast<const char*>(found) - data);
        utf8_ended_ = true;
      }
    }
    utf8_.Take(data, text);
  }

  // Whether no byte still to come can change the decision: both byte orders of UTF-16 are ruled
  // out, and the UTF-8 text has ended or broken.
  bool Settled() const {
    return RuledOut(little_.findings()) && RuledOut(big_.findings()) &&
           (utf8_ended_ || !utf8_.valid());
  }

  // `whole`: every byte of the book was taken, or Settled.
  FormGuess Decide(int64_t size, bool whole) {
    if (whole) {
      little_.Finish({});
      big_.Finish({});
      utf8_.Finish({});
    }
    const FormTrust trust = whole ? FormTrust::kSettled : FormTrust::kGuessed;
    if (size % 2 == 0) {
      if (IsUtf16(little_.findings())) return {{Encoding::kUtf16Le, false}, trust};
      if (IsUtf16(big_.findings())) return {{Encoding::kUtf16Be, false}, trust};
    }
    if (utf8_.valid() && utf8_.multibyte()) return {{Encoding::kUtf8, false}, trust};
    // Bytes that are no UTF-8 settle it; plain ASCII may still be followed by UTF-8.
    return {{Encoding::kGbk, false}, utf8_.valid() ? trust : FormTrust::kSettled};
  }

 private:
  static bool RuledOut(const Utf16Findings& found) {
    return found.ends_text || found.break_in_high || found.unpaired;
  }

  static bool IsUtf16(const Utf16Findings& found) {
    return found.has_lf && found.zero_bytes >= 2 && !found.ends_text && !found.break_in_high &&
           !found.unpaired;
  }

  Utf16Check little_{false};
  Utf16Check big_{true};
  Utf8Check utf8_;
  bool utf8_ended_ = false;
};

std::optional<FormGuess> MarkedGuess(std::string_view bytes) {
  bool utf32 = false;
  const std::optional<Encoding> marked = MarkedEncoding(bytes, &utf32);
  if (utf32) return FormGuess{{}, FormTrust::kSettled, true};
  if (marked) return FormGuess{{*marked, true}, FormTrust::kSettled};
  return std::nullopt;
}

}  // namespace

namespace {

// Whether two bytes are one of Big5's characters as code page 950 defines them: symbols
// (A140-A3BF, and the euro sign A3E1), the frequent characters (A440-C67E) and the less
// frequent ones (C940-F9FE). Told by their codes, not by a converter, so that every system
// decides alike.
bool IsBig5Character(unsigned lead, unsigned trail) {
  if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) return false;
  const unsigned code = lead << 8 | trail;
  return (code >= 0xA140 && code <= 0xA3BF) || code == 0xA3E1 ||
         (code >= 0xA440 && code <= 0xC67E) || (code >= 0xC940 && code <= 0xF9FE);
}

// Whether two bytes are a character of Big5's form (a first byte of 0x81 to 0xFE, a second of
// 0x40 to 0x7E or 0xA1 to 0xFE): Big5's own characters, and those its extensions add (Hong
// Kong's, a publisher's own) that real books hold a few of.
bool HasBig5Form(unsigned lead, unsigned trail) {
  return lead >= 0x81 && lead <= 0xFE &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

// At most one character in this many of a Big5 book's start may be of an extension: Big5 books
// hold a few in a thousand, GBK books read as Big5 one in twenty.
constexpr size_t kCharactersPerExtension = 100;

}  // namespace

FormGuess TellBig5(const FormGuess& guess, const SharedBytes& book) {
  if (guess.refused || guess.form.encoding != Encoding::kGbk) return guess;
  std::string stretch(static_cast<size_t>(std::min(book.size(), kTwoByteStretch)), '\0');
  if (!book.Read(0, static_cast<int32_t>(stretch.size()), stretch.data())) return guess;
  const auto* bytes = reinterpret_cast<const unsigned char*>(stretch.data());
  size_t gbk_common = 0;
  size_t big5_common = 0;
  size_t characters = 0;  // of two bytes
  size_t extensions = 0;  // of them, not Big5's own
  size_t at = 0;          // whole characters before it, of the text
  while (at < stretch.size()) {
    const unsigned char lead = bytes[at];
    if (EndsText(lead)) break;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    if (at + 1 >= stretch.size()) break;
    const unsigned char trail = bytes[at + 1];
    const unsigned code = static_cast<unsigned>(lead) << 8 | trail;
    if (lead >= 0xB0 && trail >= 0xA1 && trail <= 0xFE && code <= 0xD7F9) ++gbk_common;
    if (!HasBig5Form(lead, trail)) return guess;  // no Big5 text
    ++characters;
    if (!IsBig5Character(lead, trail)) ++extensions;
    if (code >= 0xA440 && code <= 0xC67E) ++big5_common;
    at += 2;
  }
  constexpr size_t kLeastCommon = 3;
  if (big5_common < kLeastCommon || big5_common < 2 * gbk_common ||
      extensions * kCharactersPerExtension > characters) {
    return guess;
  }
  FormGuess big5 = guess;
  big5.form.encoding = Encoding::kBig5;
  return big5;
}

std::optional<Encoding> MarkedEncoding(std::string_view bytes, bool* utf32) {
  *utf32 = bytes.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) ||
           bytes.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
  if (*utf32) return std::nullopt;
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be}) {
    if (bytes.starts_with(ByteOrderMark(encoding))) return encoding;
  }
  return std::nullopt;
}

FormGuess GuessForm(std::string_view start, int64_t size) {
  if (std::optional<FormGuess> marked = MarkedGuess(start)) return *marked;
  FormEvidence evidence;
  evidence.Take(start.data(), start.size());
  return evidence.Decide(size, static_cast<int64_t>(start.size()) == size);
}

std::optional<FormGuess> DecideForm(const SharedBytes& book) {
  char start[4] = {};
  const int32_t peek = std::min<int32_t>(book.size(), sizeof start);
  if (!book.Read(0, peek, start)) return std::nullopt;
  if (std::optional<FormGuess> marked = MarkedGuess(std::string_view(start, peek))) {
    return *marked;
  }
  FormEvidence evidence;
  // Padding after a text can be long: the look stops once nothing can change its outcome.
  bool settled = false;
  const bool read = book.Stream(0, book.size(), [&](const char* data, size_t size) {
    evidence.Take(data, size);
    settled = evidence.Settled();
    return !settled;
  });
  if (!read && !settled) return std::nullopt;
  return evidence.Decide(book.size(), true);
}

std::optional<int32_t> FindTextEnd(const SharedBytes& bytes, Encoding encoding) {
  if (Codec::Of(encoding).two_byte_code_page()) {
    const std::optional<PlainTextEnd> end = FindPlainTextEnd(bytes);
    if (!end) return std::nullopt;
    return end->text_size;
  }
  const int unit = UnitSize(encoding);
  const int32_t whole_units = bytes.size() - bytes.size() % unit;
  const bool big_endian = Codec::Of(encoding).big_endian();
  std::optional<int32_t> end;
  int64_t offset = 0;  // of the current piece
  // Pieces come in any size: a unit may begin in one and end in the next.
  int carried = -1;
  const bool read = bytes.Stream(0, whole_units, [&](const char* piece, size_t size) {
    const auto* data = reinterpret_cast<const unsigned char*>(piece);
    if (unit == 1) {
      for (size_t i = 0; i < size; ++i) {
        if (EndsText(data[i])) {
          end = static_cast<int32_t>(offset + static_cast<int64_t>(i));
          return false;
        }
      }
      offset += static_cast<int64_t>(size);
      return true;
    }
    for (size_t i = 0; i < size; ++i) {
      const int64_t at = offset + static_cast<int64_t>(i);
      if (at % 2 == 0) {
        carried = data[i];
        continue;
      }
      const uint16_t value = Utf16Unit(static_cast<unsigned char>(carried), data[i], big_endian);
      if (EndsText(value)) {
        end = static_cast<int32_t>(at - 1);
        return false;
      }
    }
    offset += static_cast<int64_t>(size);
    return true;
  });
  if (end) return end;
  if (!read) return std::nullopt;
  return whole_units;
}

}  // namespace quorvella
