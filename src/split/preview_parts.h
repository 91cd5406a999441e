#pragma once

#include "split/book_file.h"
#include "split/cut_strategy.h"
#include "split/line_breaks.h"
#include "split/split_preview.h"

namespace quorvella {

// What a split of `book` planned as `plan` (with every part in it) would write.
SplitPreview PreviewOf(const DecidedText& book, const CutPlan& plan, LineEnds ends,
                       FormSource source, bool by_chapters);

}  // namespace quorvella
