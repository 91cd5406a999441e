#pragma once

#include "values/text.h"

namespace quorvella {

// A path as typed or pasted, less one pair of double quotes around the whole of it: what the
// file manager's "copy as path" gives, and no file's name begins and ends with.
Text PastedPath(const Text& typed);

}  // namespace quorvella
