#include "split/encodings/double_byte_table.h"

#include <optional>
#include <string>
#include <vector>

#include "split/encodings/unicode.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;

// Whether `trail` may be a character's second byte in the code page (GBK: 40-7E, 80-FE; Big5:
// 40-7E, A1-FE): a row of those converts at once where the code page fills it.
bool MaySecond(Encoding encoding, unsigned trail) {
  return encoding == Encoding::kBig5 ? IsBig5Trail(trail) : trail != 0x7F;
}

// The characters of `utf8`, when it is as many as `expected`.
std::optional<std::u32string> CharactersOf(const std::optional<std::string>& utf8,
                                           size_t expected) {
  if (!utf8) return std::nullopt;
  std::u32string characters(expected + 1, U'\0');
  const std::optional<size_t> count = DecodeUtf8(*utf8, characters.data(), characters.size());
  if (!count || *count != expected) return std::nullopt;
  characters.resize(expected);
  return characters;
}

std::vector<char32_t> Made(Encoding encoding) {
  std::vector<char32_t> table(size_t{1} << 16, U'\0');
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    // A row at a time: one conversion for its codes, unless one of them reads as none (or as
    // two characters), when each is converted alone.
    std::string row;
    std::vector<unsigned> trails;
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      if (!MaySecond(encoding, trail)) continue;
      row.push_back(static_cast<char>(lead));
      row.push_back(static_cast<char>(trail));
      trails.push_back(trail);
    }
    if (const std::optional<std::u32string> all =
            CharactersOf(CodePageToUtf8(encoding, row), trails.size())) {
      for (size_t i = 0; i < trails.size(); ++i) table[lead << 8 | trails[i]] = (*all)[i];
      continue;
    }
    for (size_t i = 0; i < trails.size(); ++i) {
      const std::optional<std::u32string> one =
          CharactersOf(CodePageToUtf8(encoding, row.substr(2 * i, 2)), 1);
      if (one) table[lead << 8 | trails[i]] = (*one)[0];
    }
  }
  return table;
}

}  // namespace

std::optional<std::string> CodePageToUtf8(Encoding encoding, std::string_view bytes) {
  return encoding == Encoding::kBig5 ? Big5ToUtf8(bytes) : ToUtf8(Text::Copy(bytes));
}

const std::vector<char32_t>& DoubleByteTable(Encoding encoding) {
  static const std::vector<char32_t> kNone;
  switch (encoding) {
    case Encoding::kGbk: {
      static const std::vector<char32_t> kGbk = Made(Encoding::kGbk);
      return kGbk;
    }
    case Encoding::kBig5: {
      static const std::vector<char32_t> kBig5 = Made(Encoding::kBig5);
      return kBig5;
    }
    default:
      return kNone;
  }
}

}  // namespace quorvella
