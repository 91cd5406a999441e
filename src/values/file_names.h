#pragma once

#include "values/text.h"

namespace quorvella {

// How this operating system spells paths, for the split job.

// What stands between a folder and the names in it.
const Text& FolderSeparator();

// Whether `name_part`, put into a file's name, would take that name out of a plain file in
// its folder (a folder separator, or where the system has them, other such characters).
bool BreaksAFileName(const Text& name_part);

}  // namespace quorvella
