#pragma once

#include <vector>

#include "split/book_encoding.h"

namespace quorvella {

// The characters of a two-byte code page's two-byte codes (GBK, Big5), by lead << 8 | trail, as
// the system's converter reads each; 0 where it reads none, or more than one character. Made at
// first use, once per code page; empty for the other encodings.
const std::vector<char32_t>& DoubleByteTable(Encoding encoding);

}  // namespace quorvella
