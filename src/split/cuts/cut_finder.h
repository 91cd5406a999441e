#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "split/cuts/split_tuning.h"
#include "split/encodings/book_encoding.h"
#include "values/text.h"

namespace quorvella {

// Finds the cut of each pass of the split: the first separator at or after the pass's start,
// where a separator before the previous cut counts as the previous cut
// (the bytes before it are in earlier parts already).
//
// When lines are longer than a part, many passes start inside one line, and their searches
// would each cover the rest of it again. They need not. A byte below 0x80 ends a character
// whatever scan reaches it, so every scan stands on the byte after it: from there on, all
// searches agree, and a search from such a place that ends before an earlier one's result has
// that result. Before it, in a run of bytes of 0x80 and above, a scan steps by two and cannot
// meet a separator that begins with a byte below 0x80; it leaves the run on the run's end or on
// the byte after, as the run's length from the scan's start is even or odd. So each pass finds
// the end of the run it starts in (remembered for the passes after it) and goes on from there,
// and each byte of the book is looked at about once, whatever the length of the lines.
//
// That is the system code page's structure, which TextFind follows. In UTF-8 a separator can
// only match whole characters, so it is looked for byte by byte; in UTF-16 only at whole code
// units, the pass's start moved to the first unit boundary at or after it.
//
// A long search tells `passed`, every megabyte or so, the 0-based place before which it has met
// no separator, so that the bytes before it can be written while the search goes on: the cut it
// returns lies after that place. It also tells from where on the bytes before that place are
// all of 0x80 and above (`place` itself when it does not know).
class CutFinder {
 public:
  using PassedReport = std::function<void(int32_t place, int32_t high_from)>;

  // `separator` in `encoding`, as `book` is; a long search tells `passed` how far it has come
  // every `report_step` bytes.
  CutFinder(const SharedBytes& book, std::string_view separator, Encoding encoding,
            PassedReport passed = {}, int32_t report_step = SplitTuning().report_step);

  // The cut for a pass starting at 1-based `start` after a cut at `prev`; -1 when there is
  // no separator at or after `start`.
  int32_t Find(int32_t start, int32_t prev);

  // 0-based bytes [from, to) of the book, all of 0x80 and above.
  struct HighRun {
    int32_t from;
    int32_t to;
  };
  // The runs of such bytes, of a megabyte or more, that the last search started in or went
  // through, in the order of the book.
  const std::vector<HighRun>& LastRuns() const { return last_runs_; }

 private:
  // The 0-based place of the first separator the scan from 0-based `from` meets, or -1.
  int32_t Search(int32_t from);
  // The same from a place every scan stands on.
  int32_t SearchInStep(int32_t from);
  int32_t WalkRuns(int32_t from);
  // The first byte below 0x80 at or after `from`, or the book's size; reports its way there.
  int32_t RunEnd(int32_t from);
  // The search from a place where the scan stands, reporting its way.
  int32_t PlainSearch(int32_t from);
  // The first separator that begins in 0-based [from, end), or -1.
  int32_t FindWithin(int32_t from, int32_t end) const;
  void Touched(int64_t from, int64_t to);
  void Crossed(int32_t from, int32_t to);

  // Held by value: a text shares its bytes, so this costs no copy of the book. Only GBK books
  // are searched as the system's text; the others are only looked at as bytes.
  const Text book_;
  const std::string separator_;
  const Text code_page_separator_;  // for GBK books
  const bool code_page_;            // the book is in the system's code page (GBK)
  const int32_t unit_;              // bytes per code unit
  const PassedReport passed_;
  const int32_t report_step_;  // how often a long search tells how far it has come
  // Whether the separator begins with a byte below 0x80, as the shortcuts above need; any other
  // separator is searched for plainly.
  bool low_first_byte_;
  int32_t run_from_ = 0;     // [run_from_, run_end_) holds only bytes of 0x80 and above,
  int32_t run_end_ = 0;      // and run_end_ is the first byte below 0x80 after them (or the end)
  int32_t walked_from_ = 0;  // the same for the last long run an in-step search walked
  int32_t walked_end_ = 0;
  std::vector<HighRun> last_runs_;
  int32_t in_step_from_ = -1;   // the last search from a place every scan stands on,
  int32_t in_step_found_ = -1;  // and the separator it found (-1: none)
  // The range the searches read and have not let go of yet.
  int64_t touched_from_ = INT64_MAX;
  int64_t touched_to_ = 0;
};

}  // namespace quorvella
