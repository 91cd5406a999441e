#include "split/encodings/line_breaks.h"

#include <algorithm>
#include <cstring>

#include "split/encodings/codec.h"
#include "values/characters.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

const Text kCrLf = "\r\n"_text;

// Whether `text` (GBK) holds `needle` ("\r\n" or "\n") as whole characters: its first byte
// begins a character. A byte below 0x80 ends a character, whether one of its own or a second
// byte, so a line break begins one when the run of bytes of 0x80 and above just before it is of
// even length. Read a piece at a time, as the parts are, so that the book's pages are not held;
// each run is counted once, since the runs before two finds never overlap.
bool HoldsWhole(const SharedBytes& text, std::string_view needle) {
  bool found = false;
  int64_t carried_run = 0;  // bytes of 0x80 and above that end the pieces before
  bool cr_open = false;     // the piece before ended in a CR that begins a character
  text.Stream(0, text.size(), [&](const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (cr_open && bytes[0] == '\n') {
      found = true;
      return false;
    }
    cr_open = false;
    const auto run_before = [&](size_t at) {
      const auto end = static_cast<int64_t>(at);
      const int64_t start = HighRunStart(bytes, 0, end);
      return start == 0 ? carried_run + end : end - start;
    };
    for (const void* hit = std::memchr(data, needle[0], size); hit;) {
      const auto at = static_cast<size_t>(static_cast<const char*>(hit) - data);
      if (run_before(at) % 2 == 0) {
        if (needle.size() == 1 || (at + 1 < size && bytes[at + 1] == '\n')) {
          found = true;
          return false;
        }
        cr_open = at + 1 == size;
      }
      hit = std::memchr(data + at + 1, needle[0], size - at - 1);
    }
    const int64_t run = run_before(size);
    carried_run = run;
    return true;
  });
  return found;
}

}  // namespace

LineEnds ExactLineEnds(const SharedBytes& text, Encoding encoding, LineEnds seen) {
  if (!Codec::Of(encoding).two_byte_code_page()) return seen;
  // A look at the bytes cannot tell a CR or LF of its own from a character's second byte; the
  // search of the cuts walks characters, so the choice must too. A real "\r\n" holds a real
  // "\n".
  const bool crlf = seen.crlf && HoldsWhole(text, "\r\n");
  return {crlf, crlf || (seen.lf && HoldsWhole(text, "\n"))};
}

LineBreakChoice::LineBreakChoice(const Text& separator, Encoding encoding)
    : encoding_(encoding),
      falls_back_to_lf_(TextCompare(separator, kCrLf) == 0),
      asked_(Codec::Of(encoding).FromCodePage(separator).value_or(std::string())),
      crlf_(*Codec::Of(encoding).FromCodePage(kCrLf)),
      lf_(*Codec::Of(encoding).FromCodePage("\n"_text)) {}

std::string LineBreakChoice::Choose(LineEnds ends) const {
  if (!falls_back_to_lf_) return asked_;
  return !ends.crlf && ends.lf ? lf_ : crlf_;
}

std::string LineBreakChoice::FromStart(std::string_view start) const {
  if (!falls_back_to_lf_) return asked_;
  const int unit = Codec::Of(encoding_).unit();
  const size_t lf = FindInUnits(start, lf_, 0, unit);
  if (lf == std::string_view::npos ||
      (lf > 0 && start.substr(0, lf).ends_with(crlf_.substr(0, crlf_.size() - lf_.size())))) {
    return crlf_;
  }
  return lf_;
}

std::string LineBreakChoice::FromScan(const SharedBytes& text, const BookScan& scan,
                                      std::string_view separator, int32_t dropped_separator) const {
  if (!falls_back_to_lf_) return asked_;
  // A "\r\n" was cut at after a byte below 0x80, which ends a character: the book holds a whole
  // one, which decides.
  if (dropped_separator >= 0 && separator == crlf_ && Codec::Of(encoding_).two_byte_code_page()) {
    char before = 0;
    if (dropped_separator == 0 || (text.Read(dropped_separator - 1, 1, &before) &&
                                   static_cast<unsigned char>(before) < 0x80)) {
      return crlf_;
    }
  }
  LineEnds seen{scan.has_crlf, scan.has_lf};
  if (dropped_separator >= 0) {
    const int unit = Codec::Of(encoding_).unit();
    const std::string_view around = text.view().substr(
        static_cast<size_t>(std::max(dropped_separator - unit, 0)), static_cast<size_t>(3 * unit));
    seen.lf = seen.lf || FindInUnits(around, lf_, 0, unit) != std::string_view::npos;
    seen.crlf = seen.crlf || FindInUnits(around, crlf_, 0, unit) != std::string_view::npos;
  }
  return Choose(ExactLineEnds(text, encoding_, seen));
}

std::string LineBreakChoice::ForText(const SharedBytes& text) const {
  if (!falls_back_to_lf_) return asked_;
  if (Codec::Of(encoding_).two_byte_code_page()) {
    return Choose(ExactLineEnds(text, encoding_, {true, true}));
  }
  // Looked at a piece at a time, as the parts are copied: a search through the mapping would
  // hold the whole book in memory.
  const BookScan seen = ScanWhole(text, FormGuess{{encoding_, false}, FormTrust::kSettled}, true);
  return Choose({seen.has_crlf, seen.has_lf});
}

}  // namespace quorvella
