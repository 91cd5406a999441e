#include "split/chapters/heading_numbers.h"

namespace quorvella {
namespace {

// Beyond any chapter a book holds: a number larger than this is no chapter's.
constexpr int64_t kLargest = 100'000'000;

constexpr char32_t kFullWidthZero = U'\uFF10';
// 〇 in the Big5 most books are written in (C6E2, an extension to Big5), as code page 950 reads it:
// a character of private use.
constexpr char32_t kBig5ExtensionZero = U'\uF6F2';

// The value of a Chinese digit (0 to 9), or -1.
int DigitValue(char32_t c) {
  switch (c) {
    case U'〇':
    case U'○':  // Big5 has no 〇
    case kBig5ExtensionZero:
    case U'零':
      return 0;
    case U'一':
    case U'壹':
      return 1;
    case U'二':
    case U'两':
    case U'兩':
    case U'贰':
    case U'貳':
      return 2;
    case U'三':
    case U'叁':
    case U'參':
      return 3;
    case U'四':
    case U'肆':
      return 4;
    case U'五':
    case U'伍':
      return 5;
    case U'六':
    case U'陆':
    case U'陸':
      return 6;
    case U'七':
    case U'柒':
      return 7;
    case U'八':
    case U'捌':
      return 8;
    case U'九':
    case U'玖':
      return 9;
    default:
      return -1;
  }
}

// The value of a Chinese unit (十 百 千 万), or 0.
int64_t UnitValue(char32_t c) {
  switch (c) {
    case U'十':
    case U'拾':
      return 10;
    case U'百':
    case U'佰':
      return 100;
    case U'千':
    case U'仟':
      return 1000;
    case U'万':
    case U'萬':
      return 10000;
    default:
      return 0;
  }
}

// The value of a contracted tens numeral (廿 20, 卅 30, 卌 40), or 0.
int64_t ContractedTens(char32_t c) {
  switch (c) {
    case U'廿':
      return 20;
    case U'卅':
      return 30;
    case U'卌':
      return 40;
    default:
      return 0;
  }
}

int ArabicValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= kFullWidthZero && c <= kFullWidthZero + 9) return static_cast<int>(c - kFullWidthZero);
  return -1;
}

std::optional<int64_t> DigitByDigit(std::u32string_view number, int (*value_of)(char32_t)) {
  int64_t value = 0;
  for (char32_t c : number) {
    const int digit = value_of(c);
    if (digit < 0) return std::nullopt;
    value = value * 10 + digit;
    if (value > kLargest) return std::nullopt;
  }
  return value;
}

// Numerals with units: 一百零八 is 100 + 8; a unit with no digit before it counts once (十二).
std::optional<int64_t> WithUnits(std::u32string_view number) {
  int64_t total = 0;    // the ten-thousands already read
  int64_t section = 0;  // below ten thousand
  int digit = -1;       // the digit waiting for its unit
  int64_t last_unit = 100000;
  for (char32_t c : number) {
    if (const int value = DigitValue(c); value >= 0) {
      if (digit > 0) return std::nullopt;  // two digits in a row (a zero may stand before one)
      digit = value;
      continue;
    }
    if (const int64_t tens = ContractedTens(c); tens > 0) {
      // 廿三 is 二十三: no digit before it, and no unit below a hundred before it.
      if (digit > 0 || last_unit <= 10) return std::nullopt;
      section += tens;
      last_unit = 10;
      digit = -1;
      continue;
    }
    const int64_t unit = UnitValue(c);
    if (unit == 0) return std::nullopt;
    if (unit == 10000) {
      total = (total + section + std::max(digit, 0)) * unit;
      section = 0;
      last_unit = 100000;
    } else {
      if (unit >= last_unit) return std::nullopt;  // 十百, 百百
      section += (digit < 0 ? 1 : digit) * unit;
      last_unit = unit;
    }
    digit = -1;
    if (total > kLargest) return std::nullopt;
  }
  return total + section + std::max(digit, 0);
}

}  // namespace

bool IsHeadingNumeral(char32_t c) {
  return ArabicValue(c) >= 0 || DigitValue(c) >= 0 || UnitValue(c) > 0 || ContractedTens(c) > 0;
}

std::optional<int64_t> HeadingNumber(std::u32string_view number) {
  if (number.empty()) return std::nullopt;
  if (ArabicValue(number.front()) >= 0) return DigitByDigit(number, ArabicValue);
  for (char32_t c : number) {
    if (UnitValue(c) > 0 || ContractedTens(c) > 0) return WithUnits(number);
  }
  return DigitByDigit(number, DigitValue);
}

std::optional<int64_t> RomanNumber(std::u32string_view number) {
  const auto value_of = [](char32_t c) -> int64_t {
    switch (c) {
      case U'I':
      case U'i':
        return 1;
      case U'V':
      case U'v':
        return 5;
      case U'X':
      case U'x':
        return 10;
      case U'L':
      case U'l':
        return 50;
      case U'C':
      case U'c':
        return 100;
      case U'D':
      case U'd':
        return 500;
      case U'M':
      case U'm':
        return 1000;
      default:
        return 0;
    }
  };
  if (number.empty()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = 0; i < number.size(); ++i) {
    const int64_t here = value_of(number[i]);
    if (here == 0) return std::nullopt;
    const int64_t next = i + 1 < number.size() ? value_of(number[i + 1]) : 0;
    value += next > here ? -here : here;
  }
  return value > 0 ? std::optional<int64_t>(value) : std::nullopt;
}

}  // namespace quorvella
