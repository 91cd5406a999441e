#pragma once

#include <utility>

#include "split/job/result_messages.h"
#include "split/job/split_job.h"
#include "values/text.h"

namespace quorvella::testing {

// A split as the window asks for it (the book's path, the count as typed, the line break of
// the hidden box), then what came of it.
struct SplitRun {
  SplitRun(Text book, Text count, Text separator = Text::Literal("\r\n", 2)) {
    request.book = std::move(book);
    request.cut = CountCut{std::move(count)};
    request.separator = std::move(separator);
  }

  // The message the result is shown with: empty when the parts were written or previewed.
  Text message() const { return ResultMessage(result, 20); }
  // What the window's book box holds afterwards: the folder once the parts are written, else
  // the book's path as it was.
  const Text& book_box() const {
    return result.kind == SplitResult::Kind::kWritten ? result.folder : request.book;
  }

  SplitRequest request;
  bool preview_only = false;  // as the command line's --preview asks
  SplitResult result;
};

inline void RunSplit(SplitRun& run) {
  run.result = run.preview_only ? Preview(run.request) : Split(run.request);
}

}  // namespace quorvella::testing
