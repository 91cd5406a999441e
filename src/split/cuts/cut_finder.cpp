#include "split/cuts/cut_finder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "split/encodings/codec.h"
#include "values/characters.h"
#include "values/text_operations.h"

namespace quorvella {

namespace {

// A mapped book's pages can be mapped in by the large block they sit in (up to 2 MiB): what a
// search touched is let go of with that much around it, so that memory stays small however
// many cuts a book gets.
constexpr int64_t kMappedBlock = 2 << 20;
// What the searches touched is let go of once it comes to this much, not after every pass:
// short parts would otherwise cost a call each, and what no search touched again is not let go
// of again.
constexpr int64_t kEvictionStep = 4 << 20;
// An in-step search walks from run to run of bytes of 0x80 and above, looking only at the byte
// below 0x80 that ends each, so that a long run is read once. Text of short runs (most bytes
// below 0x80) is left after this many runs to the search for the separator's first byte.
constexpr int kRunsWalked = 16;
constexpr int32_t kShortRun = 64;

}  // namespace

CutFinder::CutFinder(const SharedBytes& book, std::string_view separator, Encoding encoding,
                     PassedReport passed, int32_t report_step)
    : book_(Text::AdoptZeroFree(book)),
      separator_(separator),
      code_page_separator_(Text::Copy(separator)),
      code_page_(Codec::Of(encoding).two_byte_code_page()),
      unit_(Codec::Of(encoding).unit()),
      passed_(std::move(passed)),
      report_step_(report_step),
      low_first_byte_(code_page_ && !separator.empty() &&
                      !IsLeadByte(static_cast<unsigned char>(separator[0]))) {}

int32_t CutFinder::Find(int32_t start, int32_t prev) {
  int32_t from = std::max(start, 1) - 1;
  from += (unit_ - from % unit_) % unit_;  // the first code unit at or after the pass's start
  last_runs_.clear();
  const int32_t found = Search(from);
  const int32_t cut = found == -1 ? -1 : std::max(found + 1, prev);
  if (touched_to_ - touched_from_ >= kEvictionStep || (cut == -1 && touched_from_ < touched_to_)) {
    const int64_t low = std::max<int64_t>(touched_from_ - kMappedBlock, 0);
    const int64_t high = std::min<int64_t>(touched_to_ + kMappedBlock, book_.size());
    book_.bytes().Evict(static_cast<int32_t>(low), static_cast<int32_t>(high - low));
    touched_from_ = std::numeric_limits<int64_t>::max();
    touched_to_ = 0;
  }
  return cut;
}

void CutFinder::Crossed(int32_t from, int32_t to) {
  if (to - from >= report_step_) last_runs_.push_back({from, to});
}

void CutFinder::Touched(int64_t from, int64_t to) {
  touched_from_ = std::min(touched_from_, from);
  touched_to_ = std::max(touched_to_, std::min<int64_t>(to, book_.size()));
}

int32_t CutFinder::Search(int32_t from) {
  if (!low_first_byte_) {
    const int32_t found = PlainSearch(from);
    Touched(from, found == -1 ? book_.size() : int64_t{found} + separator_.size());
    return found;
  }
  if ((from < run_from_ || from >= run_end_) && from >= walked_from_ && from < walked_end_) {
    run_from_ = walked_from_;
    run_end_ = walked_end_;
  }
  if (from < run_from_ || from >= run_end_) {
    run_from_ = from;
    run_end_ = RunEnd(from);
    Touched(from, int64_t{run_end_} + separator_.size());
  }
  Crossed(run_from_, run_end_);
  const int32_t end = from < run_end_ ? run_end_ : from;
  if (end >= book_.size()) return -1;
  // The scan stands on the run's end, or on its second byte and so on the byte after it.
  if ((end - from) % 2 == 0 &&
      book_.view().substr(static_cast<size_t>(end)).starts_with(separator_)) {
    return end;
  }
  return SearchInStep(end + 1);
}

int32_t CutFinder::SearchInStep(int32_t from) {
  if (in_step_from_ != -1 && from >= in_step_from_ &&
      (in_step_found_ == -1 || from <= in_step_found_)) {
    return in_step_found_;
  }
  in_step_from_ = from;
  in_step_found_ = WalkRuns(from);
  Touched(from, in_step_found_ == -1 ? book_.size() : in_step_found_ + separator_.size());
  return in_step_found_;
}

int32_t CutFinder::WalkRuns(int32_t from) {
  int short_runs = 0;
  for (int32_t at = from; at < book_.size();) {
    // A scan standing on `at` steps by two to the run's end, and stands on the byte after it
    // either way: on the end itself, a character of one byte, or on its second byte.
    const int32_t low = RunEnd(at);
    if (low >= book_.size()) return -1;
    const int32_t run = low - at;
    Crossed(at, low);
    if (run >= kShortRun) {
      walked_from_ = at;  // the passes after the current run's are likely to start in this one
      walked_end_ = low;
    }
    if (run % 2 == 0 && book_.view().substr(static_cast<size_t>(low)).starts_with(separator_)) {
      return low;
    }
    at = low + 1;
    if (run < kShortRun && ++short_runs >= kRunsWalked) return PlainSearch(at);
  }
  return -1;
}

int32_t CutFinder::RunEnd(int32_t from) {
  for (int32_t at = from;;) {
    const auto step_end =
        static_cast<int32_t>(std::min<int64_t>(book_.size(), int64_t{at} + report_step_));
    const int32_t low = LowByteFrom(book_, at, step_end);
    // No separator begins in a run of bytes of 0x80 and above, since its first byte is below.
    if (low < step_end || step_end == book_.size()) return low;
    book_.bytes().Evict(at, step_end - at);
    if (passed_) passed_(step_end, from);
    at = step_end;
  }
}

int32_t CutFinder::FindWithin(int32_t from, int32_t end) const {
  // A separator that begins before `end` lies before `end` + its length - 1.
  const int32_t window_end = static_cast<int32_t>(
      std::min<int64_t>(book_.size(), int64_t{end} + static_cast<int64_t>(separator_.size()) - 1));
  if (code_page_) {
    const Text window = window_end == book_.size() ? book_ : TextLeft(book_, window_end);
    const int32_t found = TextFind(window, code_page_separator_, from + 1);
    return found == -1 ? -1 : found - 1;
  }
  if (separator_.empty()) return -1;  // a separator with no form in the book's encoding
  const std::string_view window = book_.view().substr(0, static_cast<size_t>(window_end));
  const size_t found = FindInUnits(window, separator_, static_cast<size_t>(from), unit_);
  return found == std::string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t CutFinder::PlainSearch(int32_t from) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(book_.data());
  for (int32_t at = from;;) {
    const int64_t step_end = int64_t{at} + report_step_;
    if (step_end + static_cast<int64_t>(separator_.size()) - 1 >= book_.size()) {
      return FindWithin(at, book_.size());
    }
    const int32_t found = FindWithin(at, static_cast<int32_t>(step_end));
    if (found != -1) return found;
    // Where the scan stands next: a character's first byte in GBK, a unit's in UTF-16.
    const auto next = static_cast<int32_t>(
        code_page_ ? StepTo(bytes, at, step_end) : step_end + (unit_ - step_end % unit_) % unit_);
    book_.bytes().Evict(at, next - at);
    at = next;
    if (passed_) passed_(at, at);
  }
}

}  // namespace quorvella
