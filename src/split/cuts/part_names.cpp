#include "split/cuts/part_names.h"

#include <algorithm>
#include <string>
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

Text PaddedPartName(const Text& stem, int32_t number, int32_t count) {
  const std::string digits = std::to_string(number);
  const std::string width = std::to_string(count);
  const std::string padded =
      std::string(width.size() - std::min(width.size(), digits.size()), '0') + digits;
  return TextJoin({stem, Text::Copy(padded), kPartExtension});
}

std::optional<RefusedName> FirstRefusedName(const Text& folder, const std::vector<Text>& names) {
  for (const Text& name : names) {
    const Text file_name = TextRight(name, TextLen(name) - TextLen(folder));
    const NameProblem problem = FileNameProblem(folder, file_name);
    if (problem != NameProblem::kNone) return RefusedName{name, problem};
  }
  return std::nullopt;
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
  return FirstRefusedName(folder, names);
}

}  // namespace quorvella
