#pragma once

#include <optional>
#include <string_view>

#include "split/encodings/book_encoding.h"

namespace quorvella {

// An encoding the parts may be written in, whatever the book's.
enum class OutputEncoding {
  kUtf8,
  kUtf8Marked,  // UTF-8 after a byte-order mark
  kGbk,         // GB18030's one- and two-byte codes only
  kGb18030,
  kBig5,  // as code page 950 has it
  kUtf16Le,
  kUtf16Be,
};

// The encoding named (letters in any case): utf-8, utf-8-bom, gbk, gb18030, big5, utf-16le,
// utf-16be; nothing for any other name.
std::optional<OutputEncoding> OutputEncodingNamed(std::string_view name);

// "UTF-8", "UTF-8（带标记）", "GBK", "GB18030", "Big5", "UTF-16LE", "UTF-16BE".
const char* OutputEncodingName(OutputEncoding encoding);

// The form a part in `encoding` is written in: its book encoding, and whether it begins with a
// byte-order mark (UTF-16 always does: a reader cannot tell it without one).
BookForm OutputForm(OutputEncoding encoding);

}  // namespace quorvella
