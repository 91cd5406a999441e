/*
 * Words a result for the window: a refusal for finding no chapter suggests 每2M or a count; any
 * other result keeps the job's message.
 */
#include "app/window_messages.h"

#include "split/job/result_messages.h"
#include "values/code_page.h"

namespace quorvella {

Text WindowMessage(const SplitResult& result, size_t most_listed) {
  if (result.kind == SplitResult::Kind::kRefused && result.refused.reason == Refusal::kNoChapter) {
    return FromUtf8Shown("书中没有找到章节标题，无法按章节分割！请改用 每2M 或份数分割。");
  }
  return ResultMessage(result, most_listed);
}

}  // namespace quorvella
