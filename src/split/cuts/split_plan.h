#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "split/cuts/split_tuning.h"
#include "split/encodings/book_encoding.h"
#include "values/storage.h"
#include "values/text.h"

namespace quorvella {

// One file the split job writes: its name, whether it begins with the header (and the line
// break after it), and its bytes, which share the book's.
struct PartFile {
  Text name;
  bool with_header;
  SharedBytes content;
  HeaderBreak header_break = HeaderBreak::kNone;
};

// The files of one split, and where the separator that is in no file stands: the one before
// the last part (a 0-based offset, -1 when the last part found none).
struct SplitPlan {
  std::vector<PartFile> parts;
  int32_t dropped_separator = -1;
};

// Bytes [from, to) of a part's content that the plan found to be all of 0x80 and above, so
// that no 0x00, 0x1A or line break is among them.
struct HighBytes {
  int32_t from = 0;
  int32_t to = 0;
};

// Told of the parts while the plan is made, so that they can be written meanwhile. Parts come
// in order, each complete once; before that, a part whose end takes long to find may come
// several times as far as it is known.
class PlanSink {
 public:
  // Part `index` (0-based), complete; `high` in the order of its bytes.
  virtual void Planned(size_t index, const PartFile& part, const std::vector<HighBytes>& high) = 0;
  // Part `index` holds at least `part.content`; its end is still being looked for.
  virtual void Growing(size_t index, const PartFile& part, HighBytes high) = 0;
  // A plan that reads the whole text shows it here, piece after piece from its start, before
  // it hands over any part of those bytes: they are looked at as the writers look at what they
  // copy, so that the writers copy those parts without reading them. False when the copying
  // should stop (see SharedScan::Stopped).
  virtual bool LookedAt(std::string_view bytes) = 0;
  // The plan has shown the whole text.
  virtual void LookedAtAll() = 0;

 protected:
  ~PlanSink() = default;
};

// Where the book's text (after any mark) is cut into `count` (1 to 10000) parts: each cut at
// the first `separator` (in the book's `encoding`) at or after an even share of the text. Parts are
// named stem + number + ".txt"; the last one stem + `count_as_typed` + ".txt", has no header and
// leaves out the separator before it. Every part is handed to `sink` as well, when there is one.
SplitPlan PlanParts(const SharedBytes& book, std::string_view separator, Encoding encoding,
                    int32_t count, const Text& count_as_typed, const Text& stem,
                    PlanSink* sink = nullptr, const SplitTuning& tuning = SplitTuning());

}  // namespace quorvella
