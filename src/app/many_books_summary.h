#pragma once

#include <vector>

#include "split/job/split_result.h"
#include "values/text.h"

namespace quorvella {

// What splitting several books at once came to, for one box: "共 3 本：成功 2 本，失败 1 本",
// then each book that failed, on a line of its own with why.
Text ManyBooksSummary(const std::vector<SplitResult>& results);

// "分割结果": that box's title.
Text SummaryTitle();

}  // namespace quorvella
