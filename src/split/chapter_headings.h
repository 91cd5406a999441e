#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

  // Whether a line that begins with `byte` may be a heading or blank: false for most lines.
  bool MayBeginWith(unsigned char byte) const { return begins_start_[byte] || begins_blank_[byte]; }

  // Whether the line holds nothing but blanks (and a CR).
  bool IsBlankLine(std::string_view line) const;

 private:
  // Whether the line's first character after its blanks may begin a heading: a quick look at
  // the bytes that passes few lines but headings on.
  bool MayBegin(std::string_view line) const;
  // The bytes of the blank the line begins with; 0 when it begins with none.
  size_t BlankAt(std::string_view line) const;
  // How many characters the line holds, counted up to `most` + 1.
  size_t CountCharacters(std::string_view line, size_t most) const;
  // The line's characters as far as the rules need them: a GBK character the rules do not name
  // is U+FFFD;
  // past `most` characters, only that there are more.
  std::optional<std::u32string> RuleCharacters(std::string_view line, size_t most) const;

  Encoding encoding_;
  std::vector<std::string> blanks_;  // "　", " " and "\t" in the encoding
  std::string carriage_return_;
  std::array<bool, 256> begins_start_{};                         // the first bytes of starts_
  std::array<bool, 256> begins_blank_{};                         // and of blanks_
  std::unordered_map<uint16_t, char32_t> code_page_characters_;  // GBK: the rules' characters
  std::vector<std::string> starts_;  // what every heading begins with, in the encoding
};

}  // namespace quorvella
