#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/book_encoding.h"

namespace quorvella {

// A line of a book (its bytes in `encoding`, without its line break) as UTF-8, its leading
// blanks and trailing blanks or CR left out; nothing when its bytes are not text there.
std::optional<std::string> LineText(std::string_view line, Encoding encoding);

// What a line of a book is, as its chapter rule sees it.
enum class HeadingKind {
  kNone,
  kChapter,  // 第十二章, 第 3 回, 序章, Chapter 12 …
  kVolume,   // 第一卷, 第二部: not counted as a chapter; it goes with the chapter after it
};

// The rules a chapter heading follows, in one place. A heading is a line of at most 40
// characters that, after at most 4 blanks (ASCII or full-width):
//  - is 第, a number (blanks on either side allowed), one of 章 回 节 集 篇 话 (a chapter)
//    or 卷 部 (a volume), then at most 30 more characters; not 节课, 部分, 部门, 部队, 回合,
//    回来, 回去 or 集合. Numbers are ASCII or full-width digits, Chinese numerals
//    (〇零一二两三四五六七八九十百千万) or financial ones (壹贰叁肆伍陆柒捌玖拾佰仟);
//  - is one of 序章 楔子 引子 序言 前言 后记 尾声 终章 番外, alone or followed by a blank
//    or a colon and at most 30 more characters;
//  - is Chapter, CHAPTER or Part, a blank, Arabic or Roman numerals, then nothing or a
//    character that is not a letter or digit and at most 30 more.
// Lines are matched in the book's own encoding; only a line whose start may begin a heading is
// decoded, and only that line.
class HeadingRules {
 public:
  explicit HeadingRules(Encoding encoding);

  // The kind of the line `line` (its bytes in the book's encoding, without its line break).
  HeadingKind Classify(std::string_view line) const;

  // Whether the line's first character after its blanks may begin a heading: a quick look at
  // its first bytes, two at a time, that passes few lines but headings on.
  bool MayBegin(std::string_view line) const;

  // Whether the line holds nothing but blanks (and a CR).
  bool IsBlankLine(std::string_view line) const;

 private:
  // The bytes of the blank the line begins with; 0 when it begins with none.
  size_t BlankAt(std::string_view line) const;
  // The line's characters as far as the rules need them, put in `out` (room for `most` + 1):
  // at most `most`, or `most` + 1 when there are more. A GBK character the rules do not name
  // is U+FFFD. Nothing when the characters decoded are not text in the encoding.
  std::optional<std::u32string_view> RuleCharacters(std::string_view line, size_t most,
                                                    char32_t* out) const;

  // A line's first two bytes as one number; a byte alone has 0 after it.
  static uint16_t KeyOf(std::string_view line) {
    if (line.empty()) return 0;
    const auto first = static_cast<uint16_t>(static_cast<unsigned char>(line[0]) << 8);
    return line.size() < 2 ? first : first | static_cast<unsigned char>(line[1]);
  }
  // Calls `mark` with every key of a line that begins with `item` (all 256 after an item of
  // one byte).
  static void ForEachKey(std::string_view item, const std::function<void(uint16_t key)>& mark);

  Encoding encoding_;
  std::vector<std::string> blanks_;  // "　", " " and "\t" in the encoding
  std::string carriage_return_;
  std::bitset<1 << 16> begins_start_;  // the keys (KeyOf) starts_ begin with,
  std::bitset<1 << 16> whole_start_;   // and those that are a whole start (第 in GBK)
  // By key: the size of the blank a line that begins with it may begin with, or 0.
  std::vector<uint8_t> blank_size_by_key_;
  // GBK: the rules' characters by their two bytes (lead << 8 | trail), 0 for the others.
  std::vector<char16_t> code_page_characters_;
  std::vector<std::string> starts_;  // what every heading begins with, in the encoding
};

}  // namespace quorvella
