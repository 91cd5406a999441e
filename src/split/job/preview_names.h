#pragma once

#include "split/job/split_preview.h"
#include "values/text.h"

namespace quorvella {

// What writing the parts of `preview` would do to the files already in their folder: which of
// them it replaces (files at the parts' names), and which earlier parts of the same book it
// leaves (files named from `stem`, the parts' names less their numbers, with numbers no part
// of this split takes, such as novel4.txt and novel5.txt after novel1.txt to novel3.txt).
void NoteExistingFiles(SplitPreview& preview, const Text& stem);

}  // namespace quorvella
