#include "split/part_names.h"

#include <algorithm>
#include <vector>

#include "values/numbers.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

const Text kPartExtension = ".txt"_text;
// Numbers of one digit may make a name the system keeps for a device ("LPT" + 1); longer ones
// only make a name longer.
constexpr int32_t kLastOneDigitNumber = 9;

}  // namespace

Text PartName(const Text& stem, int32_t number) {
  return TextJoin({stem, IntToText(number), kPartExtension});
}

Text LastPartName(const Text& stem, const Text& count_as_typed) {
  return TextJoin({stem, count_as_typed, kPartExtension});
}

std::optional<RefusedName> FirstRefusedPartName(const Text& folder, const Text& stem, int32_t count,
                                                const Text& count_as_typed) {
  // The numbered names differ only in their digits: those of one digit and the longest stand
  // for them all.
  std::vector<Text> names;
  for (int32_t number = 1; number <= std::min(count, kLastOneDigitNumber); ++number) {
    names.push_back(PartName(stem, number));
  }
  for (const int32_t number : {count - 1, count}) {
    if (number > kLastOneDigitNumber) names.push_back(PartName(stem, number));
  }
  names.push_back(LastPartName(stem, count_as_typed));
  for (const Text& name : names) {
    const Text file_name = TextRight(name, TextLen(name) - TextLen(folder));
    const NameProblem problem = FileNameProblem(folder, file_name);
    if (problem != NameProblem::kNone) return RefusedName{name, problem};
  }
  return std::nullopt;
}

}  // namespace quorvella
