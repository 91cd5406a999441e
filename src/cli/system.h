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

// `path` made absolute against the current folder, without resolving links. Where the whole
// path would be longer than the system's file calls take (a folder nested that deep), `path` is
// kept as it is: the system still finds it from the current folder.
std::optional<Text> AbsolutePath(const Text& path);

// Whether `path` names its file from the root of a file system, not from the current folder.
bool IsAbsolutePath(const Text& path);

// The current folder, ending in a folder separator.
std::optional<Text> CurrentFolder();

// Opens `folder` in the file manager without waiting for it; empty, or why it could not.
std::string OpenFolder(const Text& folder);

// Whether `stream` is a terminal (a console on Windows), not a file or a pipe.
bool IsTerminal(std::FILE* stream);

// Writes `bytes` (in the terminal's encoding) to `stream` at once, needing no memory; false when
// they could not all be written.
bool WriteOut(std::FILE* stream, std::string_view bytes);

}  // namespace quorvella
