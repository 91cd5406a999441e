#pragma once

#include "values/text.h"

namespace quorvella {

// A path as typed or pasted, less one pair of double quotes around the whole of it (and blanks
// after them): what a file manager's "copy as path" gives (Windows' own names cannot hold a
// double quote at all). The quotes stay when the name with them is there, or the name without
// them is not: a name on POSIX systems may hold quotes, and then names that file alone.
Text PastedPath(const Text& typed);

}  // namespace quorvella
