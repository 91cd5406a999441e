#pragma once

#include <optional>

#include "split/job/split_request.h"
#include "values/text.h"

namespace quorvella {

// How the count box (编辑框2) asks the book to be cut, as typed: 每N章 (每N回, 每N节 alike) for N
// chapters to a part, 每SIZE章 (每2M章, 每500K回) for parts of whole chapters of at most SIZE,
// 每SIZE (每2M, 每500K, 每2MiB: the command line's sizes) for parts of a
// size, N in ASCII or full-width digits, blanks allowed around it; anything else is a count,
// read as it always was (a 每 that begins neither form is then refused as a count is).
Cut CutOfBox(const Text& typed);

// What is wrong with a rule typed in the count box (a 每 that begins neither form), in the
// window's words: 无效的章数“0”…, 无效的大小“1.5MB”…; nothing for a rule or a count.
std::optional<Text> RuleProblemOfBox(const Text& typed);

}  // namespace quorvella
