#pragma once

#include "values/text.h"

namespace quorvella {

// A path as typed or pasted, less one pair of double quotes around the whole of it: what a file
// manager's "copy as path" gives (Windows' own names cannot hold a double quote at all).
Text PastedPath(const Text& typed);

}  // namespace quorvella
