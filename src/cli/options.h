#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "split/cuts/rule_amounts.h"  // SizeNamed, ChaptersNamed: --size and --chapters
#include "split/encodings/book_encoding.h"

namespace quorvella {

// The encoding --encoding names, letters in any case: auto (none: the book decides), gbk or
// gb18030, utf-8, utf-16le, utf-16be; nothing for any other name.
std::optional<std::optional<Encoding>> EncodingNamed(std::string_view name);

}  // namespace quorvella
