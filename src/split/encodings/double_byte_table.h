#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/encodings/book_encoding.h"

namespace quorvella {

// `bytes` of a two-byte code page (GBK, Big5) as UTF-8, by the system's converter; nothing when
// they are not text there.
std::optional<std::string> CodePageToUtf8(Encoding encoding, std::string_view bytes);

// The characters of a two-byte code page's two-byte codes (GBK, Big5), by lead << 8 | trail, as
// the system's converter reads each; 0 where it reads none, or more than one character. Made at
// first use, once per code page; empty for the other encodings.
const std::vector<char32_t>& DoubleByteTable(Encoding encoding);

}  // namespace quorvella
