/*
 * Builds the text of the box shown after several books are split. It gives a count line, then one
 * line for each book that was not written, naming the file and giving the window's reason.
 */
#include "app/many_books_summary.h"

#include <string>

#include "app/preview_table.h"
#include "app/window_messages.h"
#include "values/code_page.h"
#include "values/file_names.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// A box must fit on the screen: each failure's reason names at most this many parts.
constexpr size_t kMostListedNames = 5;

}  // namespace

Text ManyBooksSummary(const std::vector<SplitResult>& results) {
  size_t written = 0;
  // Any kind other than kWritten counts as a failure, so failures are the total minus those
  // written: 3 books with 2 written gives 失败 1 本.
  for (const SplitResult& result : results) written += result.kind == SplitResult::Kind::kWritten;
  Text summary = FromUtf8Shown("共 " + std::to_string(results.size()) + " 本：成功 " +
                               std::to_string(written) + " 本，失败 " +
                               std::to_string(results.size() - written) + " 本");
  for (const SplitResult& result : results) {
    if (result.kind == SplitResult::Kind::kWritten) continue;
    summary = TextJoin({summary, "\r\n"_text, FileNameOf(result.book), FromUtf8Shown("：失败，"),
                        WindowMessage(result, kMostListedNames)});
  }
  return summary;
}

Text SummaryTitle() {
  return FromUtf8Shown("分割结果");
}

}  // namespace quorvella
