#include "split/line_breaks.h"

#include <algorithm>

#include "values/text_operations.h"

namespace quorvella {
namespace {

const Text kCrLf = "\r\n"_text;

// Whether `text` (GBK) holds `needle`, a line break, as whole characters: its first byte begins
// a character. A byte below 0x80 ends a character, whether one of its own or a second byte, so a
// line break begins one when the run of bytes of 0x80 and above just before it is of even length.
// Each run is counted once: the runs before two finds never overlap.
bool HoldsWhole(std::string_view text, std::string_view needle) {
  for (size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + 1)) {
    size_t run = 0;
    while (run < at && static_cast<unsigned char>(text[at - 1 - run]) >= 0x80) ++run;
    if (run % 2 == 0) return true;
  }
  return false;
}

}  // namespace

LineEnds ExactLineEnds(const SharedBytes& text, Encoding encoding, LineEnds seen) {
  if (encoding != Encoding::kGbk) return seen;
  // A look at the bytes cannot tell a CR or LF of its own from a character's second byte; the
  // search of the cuts walks characters, so the choice must too. A real "\r\n" holds a real
  // "\n".
  const std::string_view bytes = text.view();
  const bool crlf = seen.crlf && HoldsWhole(bytes, "\r\n");
  return {crlf, crlf || (seen.lf && HoldsWhole(bytes, "\n"))};
}

LineBreakChoice::LineBreakChoice(const Text& separator, Encoding encoding)
    : encoding_(encoding),
      falls_back_to_lf_(TextCompare(separator, kCrLf) == 0),
      asked_(InEncoding(separator, encoding).value_or(std::string())),
      crlf_(*InEncoding(kCrLf, encoding)),
      lf_(*InEncoding("\n"_text, encoding)) {}

std::string LineBreakChoice::Choose(LineEnds ends) const {
  if (!falls_back_to_lf_) return asked_;
  return !ends.crlf && ends.lf ? lf_ : crlf_;
}

std::string LineBreakChoice::FromStart(std::string_view start) const {
  if (!falls_back_to_lf_) return asked_;
  const int unit = UnitSize(encoding_);
  const size_t lf = FindInUnits(start, lf_, 0, unit);
  if (lf == std::string_view::npos ||
      (lf > 0 && start.substr(0, lf).ends_with(crlf_.substr(0, crlf_.size() - lf_.size())))) {
    return crlf_;
  }
  return lf_;
}

std::string LineBreakChoice::FromScan(const SharedBytes& text, const BookScan& scan,
                                      int32_t dropped_separator) const {
  if (!falls_back_to_lf_) return asked_;
  LineEnds seen{scan.has_crlf, scan.has_lf};
  if (dropped_separator >= 0) {
    const int unit = UnitSize(encoding_);
    const std::string_view around = text.view().substr(
        static_cast<size_t>(std::max(dropped_separator - unit, 0)), static_cast<size_t>(3 * unit));
    seen.lf = seen.lf || FindInUnits(around, lf_, 0, unit) != std::string_view::npos;
    seen.crlf = seen.crlf || FindInUnits(around, crlf_, 0, unit) != std::string_view::npos;
  }
  return Choose(ExactLineEnds(text, encoding_, seen));
}

std::string LineBreakChoice::ForText(const SharedBytes& text) const {
  if (!falls_back_to_lf_) return asked_;
  if (encoding_ == Encoding::kGbk) return Choose(ExactLineEnds(text, encoding_, {true, true}));
  // Looked at a piece at a time, as the parts are copied: a search through the mapping would
  // hold the whole book in memory.
  const BookScan seen = ScanWhole(text, FormGuess{{encoding_, false}, FormTrust::kSettled}, true);
  return Choose({seen.has_crlf, seen.has_lf});
}

}  // namespace quorvella
