#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvella {

// A size a book is cut by: a whole number of bytes above 0, with a unit of 1024 (K, M, G, KiB,
// MiB, GiB) or 1000 (KB, MB, GB), letters in any case ("2m", "2Mb" and "2kb" too); nothing for
// anything else (a fraction, a sign, another unit, a size too large).
std::optional<int64_t> SizeNamed(std::string_view text);

// A number of chapters to a part: a whole number from 1 to 999999999.
std::optional<int64_t> ChaptersNamed(std::string_view text);

}  // namespace quorvella
