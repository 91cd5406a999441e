#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "values/text.h"

namespace quorvella {

// What the command-line splitter needs of its operating system: posix_system.cpp and
// windows_system.cpp.

// A command-line argument as a text (arguments come in the terminal's encoding).
std::optional<Text> ArgumentText(const char* argument);

// `path` made absolute against the current folder, without resolving links.
std::optional<Text> AbsolutePath(const Text& path);

// Opens `folder` in the file manager without waiting for it; empty, or why it could not.
std::string OpenFolder(const Text& folder);

// Writes `bytes` (in the terminal's encoding) to `stream` at once, needing no memory; false when
// they could not all be written.
bool WriteOut(std::FILE* stream, std::string_view bytes);

}  // namespace quorvella
