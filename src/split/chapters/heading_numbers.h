#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvella {

// Whether `c` may be part of a heading's number: an ASCII or full-width digit, a Chinese
// numeral (〇零一二两三四五六七八九十百千万, and ○ or Big5's extended 〇 for 〇) or a financial one
// (壹贰叁肆伍陆柒捌玖拾佰仟), in simplified or traditional form, or a contracted tens (廿 卅 卌).
bool IsHeadingNumeral(char32_t c);

// The value of a heading's number: digits (12, １２), Chinese numerals with their units
// (一百零八, 两千, 十二, 廿三 for 二十三), financial ones (壹佰贰拾), or numerals read digit by
// digit when there is no unit among them (一一九, 二〇〇八). Nothing when the characters make no
// number.
std::optional<int64_t> HeadingNumber(std::u32string_view number);

// The value of Roman numerals (XII, iv), in either case; nothing when they make none.
std::optional<int64_t> RomanNumber(std::u32string_view number);

}  // namespace quorvella
