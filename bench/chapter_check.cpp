// Reads what `quorvella-split --preview --chapters=1 BOOK` printed (on standard input) and says
// how well its parts follow the book's chapters: each part's first heading should go on from the
// one before by one, in its kind (章 回 节 …), or begin its kind's numbering (again) at 1 (or
// 0, a prologue; again: a new volume). A missed heading shows as a number skipped, a cut at what is
// no heading as a part whose heading repeats or goes back. Prints one line:
//
//   PARTS IN_SEQUENCE UNNUMBERED OUT_OF_SEQUENCE
//
// (UNNUMBERED: parts that begin with a word heading, 序 or 后记, or with the text before the first
// heading.)

#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/chapters/heading_numbers.h"
#include "split/encodings/unicode.h"

namespace {

constexpr std::u32string_view kKinds = U"章回节節集篇话話卷部";

struct Numbered {
  char32_t kind;
  int64_t number;
};

// The number and kind of the first 第…X in `heading` (UTF-8), if it has one.
std::optional<Numbered> NumberOf(std::string_view heading) {
  std::vector<char32_t> characters(heading.size() + 1);
  const std::optional<size_t> count =
      quorvella::DecodeUtf8(heading, characters.data(), characters.size());
  if (!count) return std::nullopt;
  const std::u32string_view text(characters.data(), *count);
  const size_t first = text.find(U'第');
  if (first == std::u32string_view::npos) return std::nullopt;
  size_t end = first + 1;
  while (end < text.size() && (quorvella::IsHeadingNumeral(text[end]) || text[end] == U' ')) ++end;
  if (end == first + 1 || end >= text.size() ||
      kKinds.find(text[end]) == std::u32string_view::npos) {
    return std::nullopt;
  }
  std::u32string digits;
  for (size_t at = first + 1; at < end; ++at) {
    if (text[at] != U' ') digits.push_back(text[at]);
  }
  const std::optional<int64_t> number = quorvella::HeadingNumber(digits);
  if (!number) return std::nullopt;
  return Numbered{text[end], *number};
}

}  // namespace

int main() {
  size_t parts = 0, in_sequence = 0, unnumbered = 0, out_of_sequence = 0;
  std::map<char32_t, int64_t> last;  // by kind
  for (std::string line; std::getline(std::cin, line);) {
    // NAME  字节 FROM-TO  SIZE 字节  FIRST 至 LAST
    constexpr std::string_view kRange = "  字节 ", kSize = " 字节  ", kTo = " 至 ";
    const size_t range = line.find(kRange);
    const size_t size_end = range == std::string::npos ? range : line.find(kSize, range + 1);
    if (size_end == std::string::npos) continue;
    ++parts;
    std::string first = line.substr(size_end + kSize.size());
    first = first.substr(0, first.find(kTo));
    const std::optional<Numbered> numbered = NumberOf(first);
    if (!numbered) {
      ++unnumbered;
      continue;
    }
    const auto before = last.find(numbered->kind);
    // A kind's first number is 1 (or 0, a prologue); after it, one more, or 1 again.
    if (numbered->number <= 1 || (before != last.end() && numbered->number == before->second + 1)) {
      ++in_sequence;
    } else {
      ++out_of_sequence;
    }
    last[numbered->kind] = numbered->number;
  }
  std::cout << parts << ' ' << in_sequence << ' ' << unnumbered << ' ' << out_of_sequence << '\n';
  return 0;
}
