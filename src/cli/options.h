#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "split/book_encoding.h"

namespace quorvella {

// A --size value: a whole number of bytes above 0, with a unit of 1024 (K, M, G, KiB, MiB,
// GiB) or 1000 (KB, MB, GB), letters in any case ("2m", "2Mb" and "2kb" too); nothing for
// anything else (a fraction, a sign, another unit, a size too large).
std::optional<int64_t> SizeNamed(std::string_view text);

// A --chapters value: a whole number from 1 to 999999999.
std::optional<int64_t> ChaptersNamed(std::string_view text);

// The encoding --encoding names, letters in any case: auto (none: the book decides), gbk or
// gb18030, utf-8, utf-16le, utf-16be; nothing for any other name.
std::optional<std::optional<Encoding>> EncodingNamed(std::string_view name);

}  // namespace quorvella
