#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  kVolume,  // 第一卷, 第二部, 卷三: not counted as a chapter; it goes with the chapter after it
};

// A line read by the heading rules.
struct HeadingLine {
  HeadingKind kind = HeadingKind::kNone;
  // The series its number counts in: the kind after the number (章 回 节 集 篇 话 卷 部, a
  // traditional form as the simplified one), C for Chapter, P for Part; 0 for a heading that
  // is a word (序章, 楔子 …), which has no number.
  char32_t series = 0;
  int64_t number = -1;  // -1 for a word
  // It began as a heading and went on as a sentence (第四回中…, a title that ends in 。): kind
  // is kNone.
  bool sentence = false;
  // The bytes of the word before the heading and its blank (正文 第一回 …), when there is one.
  std::string prefix;
};

class HeadingRules {
 public:
  explicit HeadingRules(Encoding encoding);

  // The line `line` (its bytes in the book's encoding, without its line break), read.
  HeadingLine Read(std::string_view line) const;
  // Its kind alone.
  HeadingKind Classify(std::string_view line) const { return Read(line).kind; }

  // Looks for headings after any prefix (`any`), or after none but these (their bytes).
  void LookForAnyPrefix(bool any) { any_prefix_ = any; }
  void SetPrefixes(std::vector<std::string> prefixes) { prefixes_ = std::move(prefixes); }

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
  // The line read without looking for a prefix.
  HeadingLine ReadPlain(std::string_view line) const;
  // The line read as a prefix, its blank and a numbered heading.
  HeadingLine ReadPrefixed(std::string_view line) const;
  // The bytes of the character at the start of `bytes` (1 to 4; at least 1).
  size_t CharacterBytes(std::string_view bytes) const;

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
  bool any_prefix_ = false;
  std::vector<std::string> prefixes_;
};

}  // namespace quorvella
