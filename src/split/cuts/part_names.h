#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "values/file_names.h"
#include "values/text.h"

namespace quorvella {

// What the parts of a split are called: stem + the part's number + ".txt", and the last part
// stem + the count as typed + ".txt".
Text PartName(const Text& stem, int32_t number);
Text LastPartName(const Text& stem, const Text& count_as_typed);
// stem + `number` with zeros before it to the width of `count` + ".txt": names that sort.
Text PaddedPartName(const Text& stem, int32_t number, int32_t count);

// A part name the system would refuse, and why.
struct RefusedName {
  Text name;
  NameProblem problem;
};

// The first part of a split into `count` parts (1 to 10000) whose name the system would refuse
// in `folder` (the book's folder, which every part name begins with), or nothing when it would
// take them all.
std::optional<RefusedName> FirstRefusedPartName(const Text& folder, const Text& stem, int32_t count,
                                                const Text& count_as_typed);

// The first of `names` (each beginning with `folder`) that the system would refuse there.
std::optional<RefusedName> FirstRefusedName(const Text& folder, const std::vector<Text>& names);

}  // namespace quorvella
