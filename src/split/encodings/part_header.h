#pragma once

#include "values/text.h"

namespace quorvella {

// 本书使用<Quorvella>分割 — written at the start of every part but the last, stored as the
// system's code page bytes whatever this source file's encoding; each codec writes it in its
// own encoding.
inline const Text kPartHeader = "\xb1\xbe\xca\xe9\xca\xb9\xd3\xc3<Quorvella>\xb7\xd6\xb8\xee"_text;

}  // namespace quorvella
