#pragma once

#include "split/encodings/line_breaks.h"
#include "split/job/book_file.h"
#include "split/job/cut_strategy.h"
#include "split/job/split_preview.h"

namespace quorvella {

// What a split of `book` planned as `plan` (with every part in it) would write.
SplitPreview PreviewOf(const DecidedText& book, const CutPlan& plan, LineEnds ends,
                       FormSource source, bool by_chapters);

}  // namespace quorvella
