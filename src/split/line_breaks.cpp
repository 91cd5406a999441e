#include "split/line_breaks.h"

#include <algorithm>

#include "values/text_operations.h"

namespace quorvella {
namespace {

const Text kCrLf = "\r\n"_text;
const Text kLf = "\n"_text;

}  // namespace

LineEnds ExactLineEnds(const SharedBytes& text, Encoding encoding, LineEnds seen) {
  if (encoding != Encoding::kGbk) return seen;
  // A look at the bytes cannot tell a CR or LF of its own from a character's second byte; the
  // search of the cuts walks characters, so the choice does too. The first real one ends each
  // search, which in a book of such line breaks is near its start.
  const Text code_page_text = Text::AdoptZeroFree(text);
  return {seen.crlf && TextFind(code_page_text, kCrLf) != -1,
          seen.lf && TextFind(code_page_text, kLf) != -1};
}

LineBreakChoice::LineBreakChoice(const Text& box, Encoding encoding)
    : encoding_(encoding),
      falls_back_to_lf_(TextCompare(box, kCrLf) == 0),
      box_(InEncoding(box, encoding).value_or(std::string())),
      crlf_(*InEncoding(kCrLf, encoding)),
      lf_(*InEncoding(kLf, encoding)) {}

std::string LineBreakChoice::Choose(LineEnds ends) const {
  if (!falls_back_to_lf_) return box_;
  return !ends.crlf && ends.lf ? lf_ : crlf_;
}

std::string LineBreakChoice::FromStart(std::string_view start) const {
  if (!falls_back_to_lf_) return box_;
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
  if (!falls_back_to_lf_) return box_;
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
  if (!falls_back_to_lf_) return box_;
  if (encoding_ == Encoding::kGbk) return Choose(ExactLineEnds(text, encoding_, {true, true}));
  // Looked at a piece at a time, as the parts are copied: a search through the mapping would
  // hold the whole book in memory.
  const BookScan seen = ScanWhole(text, FormGuess{{encoding_, false}, FormTrust::kSettled}, true);
  return Choose({seen.has_crlf, seen.has_lf});
}

}  // namespace quorvella
