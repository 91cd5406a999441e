#include "split/cuts/split_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "split/cuts/cut_finder.h"
#include "split/cuts/part_names.h"
#include "values/numbers.h"

namespace quorvella {

namespace {

// `count` bytes from 1-based `start`, as TextMid cuts a text: empty when `start` is outside.
SharedBytes Mid(const SharedBytes& book, int32_t start, int32_t count) {
  if (start < 1 || start > book.size() || count <= 0) return {};
  return book.Slice(start - 1, std::min(count, book.size() - start + 1));
}

// The last `count` bytes, as TextRight cuts a text.
SharedBytes Right(const SharedBytes& book, int32_t count) {
  if (count <= 0) return {};
  const int32_t kept = std::min(count, book.size());
  return book.Slice(book.size() - kept, kept);
}

}  // namespace

SplitPlan PlanParts(const SharedBytes& book, std::string_view separator, Encoding encoding,
                    int32_t count, const Text& count_as_typed, const Text& stem, PlanSink* sink,
                    const SplitTuning& tuning) {
  const int32_t length = book.size();
  const int32_t size = FloorToInt(static_cast<double>(length) / count);
  const int32_t book_end = length + 1;  // the cut of a part that runs to the end of the book
  SplitPlan plan;
  std::vector<PartFile>& parts = plan.parts;
  parts.reserve(static_cast<size_t>(count));
  int32_t prev = 1;
  Text name;  // of the part whose cut is looked for
  // The bytes of a part starting at `prev` that lie in book bytes [from, to).
  const auto in_part = [&prev](const SharedBytes& content, int64_t from, int64_t to) {
    const int64_t start = prev - 1;
    const auto high_from =
        static_cast<int32_t>(std::clamp<int64_t>(from - start, 0, content.size()));
    return HighBytes{high_from, static_cast<int32_t>(
                                    std::clamp<int64_t>(to - start, high_from, content.size()))};
  };
  CutFinder::PassedReport passed;
  if (sink) {
    passed = [&](int32_t place, int32_t high_from) {
      // The cut lies after `place`: the part holds at least the bytes before it.
      if (place >= prev) {
        const SharedBytes content = Mid(book, prev, place - prev + 1);
        sink->Growing(parts.size(), {name, true, content}, in_part(content, high_from, place));
      }
    };
  }
  CutFinder cuts(book, separator, encoding, std::move(passed), tuning.report_step);
  const auto add = [&](PartFile part, const std::vector<CutFinder::HighRun>& runs) {
    parts.push_back(std::move(part));
    if (!sink) return;
    std::vector<HighBytes> high;
    for (const CutFinder::HighRun& run : runs) {
      const HighBytes bytes = in_part(parts.back().content, run.from, run.to);
      if (bytes.to > bytes.from) high.push_back(bytes);
    }
    sink->Planned(parts.size() - 1, parts.back(), high);
  };
  bool reached_end = false;
  for (int32_t i = 1; i <= count; ++i) {
    name = PartName(stem, i);
    int32_t cut = book_end;
    bool searched = false;
    if (count > 1 && !reached_end) {  // a single part is the whole book
      // A separator before `prev` (one that an earlier search, out of step with the
      // characters, passed over) counts as `prev`: the bytes before it are in parts already.
      cut = cuts.Find(TruncToInt(static_cast<double>(size) * i), prev);
      searched = true;
      if (cut == -1) {
        cut = book_end;
        reached_end = true;
      }
    }
    add({name, true, Mid(book, prev, TruncToInt(static_cast<double>(cut) - prev))},
        searched ? cuts.LastRuns() : std::vector<CutFinder::HighRun>());
    if (std::fabs(static_cast<double>(count) - i - 1.0) <= 0.0000001) {
      const int32_t tail =
          TruncToInt(static_cast<double>(length) - cut - static_cast<double>(separator.size()) + 1);
      add({LastPartName(stem, count_as_typed), false, Right(book, tail)}, {});
      if (cut != book_end) plan.dropped_separator = cut - 1;
      break;
    }
    prev = cut;
  }
  return plan;
}

}  // namespace quorvella
