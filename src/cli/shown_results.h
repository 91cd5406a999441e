#pragma once

#include <string>

#include "split/job/split_result.h"

namespace quorvella {

// Prints a previewed split on stdout: the book's encoding and line breaks, the encoding
// written, the heading rule (`heading_rule`, UTF-8, when the user gave one), what the chapter
// rule decided, then each part's name, bytes, size and first line or headings. False when the
// output could not be written.
bool PrintPreview(const SplitResult& result, const std::string& heading_rule);

}  // namespace quorvella
