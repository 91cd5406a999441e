#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "split/encodings/book_encoding.h"

namespace quorvella {

// A line of a book (its bytes in `encoding`, without its line break) as UTF-8, its leading
// blanks and trailing blanks or CR left out; nothing when its bytes are not text there.
std::optional<std::string> LineText(std::string_view line, Encoding encoding);

// The kinds a numbered heading counts in: a chapter's (第十二章, 第三回 …), a volume's (第一卷).
inline constexpr std::u32string_view kChapterKinds = U"章回节集篇话節話幕";
inline constexpr std::u32string_view kVolumeKinds = U"卷部";
// The series of parts (第一部分, 第二部份), volumes of their own.
inline constexpr char32_t kPartSeries = U'分';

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
  // traditional form as the simplified one; kPartSeries for 部分), C for Chapter, P for Part; 0
  // for a heading that is a word (序章, 楔子 …), which has no number.
  char32_t series = 0;
  int64_t number = -1;  // -1 for a word
  // A double chapter's second number (第104、105章: 105), from which the numbering goes on; -1
  // for a chapter of one number.
  int64_t last_number = -1;
  // It began as a heading and went on as a sentence (第四回中…, a title that ends in 。): kind
  // is kNone.
  bool sentence = false;
  // Its kind is followed straight by a word that may begin a clause, or make a word with it
  // (第四回中…, 第六回合…): it is a chapter heading only where its number is the next of its
  // kind (第一百十八回合歡樓). Set with `sentence`; kind is kNone, series and number are read.
  bool only_next = false;
  // With only_next: its kind is followed straight by words and a comma (第1章证券分析的范围和局限，
  // 内在价值的概念; 第一节比赛开始了，…). Its kind's first heading is a chapter too when the next
  // of its kind goes on from it.
  bool run_on = false;
  // A word heading for front or back matter (序, 自序, 序言, 前言, 引言, 跋, 后记): inside a
  // chapter it is a section of that chapter.
  bool matter = false;
  // The bytes of the word before the heading and its blank (正文 第一回 …), when there is one.
  std::string prefix;
};

// The rules a chapter heading follows, in one place. A heading is a line of at most 60
// characters that, after at most 40 blanks (ASCII or full-width: indented, or centred) and what
// decorates it (brackets and ornaments before and after it: 【第一章】, ===第3章===, ☆、第1章):
//  - is 第, a number (blanks on either side and between its numerals allowed) or two joined by
//    、 or - (a double chapter), one of 章 回 节 集 篇 话 幕 (a chapter) or 卷 部 部分 (a volume),
//    then a title (after 部分, a blank or a mark first); not 部门, 部队 or 集团. Numbers are ASCII
//    or full-width digits, Chinese numerals
//    (〇零一二两三四五六七八九十百千万, 廿卅卌) or financial ones (壹贰叁肆伍陆柒捌玖拾佰仟);
//  - is 卷 (or 卷之) and a number, or 上卷 中卷 下卷, then a title (a volume); a chapter after a
//    blank in a volume's title is the line's heading (第一卷 笼中雀 第一章 惊蛰), as is one
//    right after a volume numbered with 第 (第一部分第1节 缘起, as sites join them);
//  - is one of 序章 楔子 引子 序言 前言 后记 尾声 终章 番外, with its number or not (番外一,
//    番外之二), alone or followed by a blank, a colon or a bracket and at most 30 more
//    characters; or is 序, 自序, 引言 or 跋 alone;
//  - is Chapter (chapter, CHAPTER), Part (PART), No., vol. or Volume (a volume), a blank or a
//    dot, Arabic or Roman numerals (No.: Arabic, then a blank or a mark), then nothing or a
//    character that is not a letter or digit and at most 30 more.
// A title is at most 30 characters; a longer one makes a numbered chapter only in sequence. A
// title is not a sentence: a heading whose title is long and ends as a sentence does (。 ．,
// or ！ ？ after a comma) is none, one whose title only says the chapter ended (第八章完) is
// none, and one whose kind goes straight on into a clause (第四回中…, 第三章里…) or a word (节课,
// 回合, 回来, 回去, 集合) is one only in sequence (see HeadingLine::only_next).
// A numbered heading may follow a prefix, up to 3 words of at most 6 characters each and a
// blank (正文 第一回 …, ## 源氏物語 正文 第01章 …) or a book's name in 《》 of at most 30
// (《书名》 第一章 …, the blank optional): any
// prefix while the rules look for one, else only the prefixes they are given.
// Lines are matched in the book's own encoding; only a line whose start may begin a heading is
// decoded, and only that line.
class HeadingRules {
 public:
  // A heading has at most this many characters, the blanks before it aside.
  static constexpr size_t kMostLineCharacters = 60;
  // A heading may be indented, or centred in a line of 80 columns, with up to this many blanks.
  static constexpr size_t kMostLeadingBlanks = 40;
  // A line of more bytes than this is no heading: it has more than 60 characters after 4 blanks
  // in any encoding (a heading centred with more blanks is shorter).
  static constexpr size_t kMostLineBytes = (4 + kMostLineCharacters) * 4 + 2;

  explicit HeadingRules(Encoding encoding);

  // The line `line` (its bytes in the book's encoding, without its line break), read.
  HeadingLine Read(std::string_view line) const;
  // Whether Read may find the line a heading: false for most lines, told by their first bytes.
  bool MayRead(std::string_view line) const {
    return line.size() <= kMostLineBytes && (MayBegin(line) || any_prefix_ || !prefixes_.empty());
  }
  // Its kind alone.
  HeadingKind Classify(std::string_view line) const { return Read(line).kind; }

  // Looks for headings after any prefix (`any`), or after none but these (their bytes).
  void LookForAnyPrefix(bool any) {
    any_prefix_ = any;
    ++changes_;
  }
  void SetPrefixes(std::vector<std::string> prefixes) {
    prefixes_ = std::move(prefixes);
    ++changes_;
  }
  // How often the rules were changed: a line read since the last change reads the same again.
  uint64_t changes() const { return changes_; }

  // Whether the line's first character after its blanks may begin a heading: a quick look at
  // its first bytes, two at a time, that passes few lines but headings on (and those where 番外
  // follows what may be a character's name: 李敬业番外：本色出演).
  bool MayBegin(std::string_view line) const;

  // Whether the line's first character after its blanks may begin a heading numbered without
  // 第 (ReadLoose): a digit, a Chinese numeral, a bracket or 正 (正文 1), told by its first bytes
  // as MayBegin tells a heading's start. Lines it passes are decoded and read.
  bool MayBeginLoose(std::string_view line) const;

  // Whether the line holds nothing but blanks (and a CR).
  bool IsBlankLine(std::string_view line) const;
  // The bytes of the blanks the line begins with, up to kMostLeadingBlanks of them.
  size_t LeadingBlankBytes(std::string_view line) const;

 private:
  // Whether 番外 follows the first 2 to 4 ideographs of `line` (its blanks left out): a look at
  // its bytes.
  bool NamesExtra(std::string_view line) const;
  // The bytes of the blank the line begins with; 0 when it begins with none.
  size_t BlankAt(std::string_view line) const;
  // The line's characters as far as the rules need them, put in `out` (room for `most` + 1):
  // at most `most`, or `most` + 1 when there are more, decoded by the codec. Nothing when the
  // characters decoded are not text in the encoding.
  std::optional<std::u32string_view> RuleCharacters(std::string_view line, size_t most,
                                                    char32_t* out) const;
  // The line read without looking for a prefix.
  HeadingLine ReadPlain(std::string_view line) const;
  // The line read as a prefix, its blank and a numbered heading.
  HeadingLine ReadPrefixed(std::string_view line) const;
  // The line read as a numbered heading after its first `prefix` bytes.
  HeadingLine AfterPrefix(std::string_view line, size_t prefix) const;
  // The bytes of a book's name in 《》 that `line` begins with (at most 30 characters in them),
  // or 0.
  size_t BookNameAt(std::string_view line) const;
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
  std::string book_name_open_, book_name_close_;  // 《 and 》 in the encoding
  std::string extra_word_;                        // 番外 in the encoding,
  uint16_t extra_key_ = 0;                        // its first two bytes (KeyOf),
  size_t ideograph_bytes_ = 2;                    // and the bytes of each of its characters
  std::bitset<1 << 16> begins_start_;             // the keys (KeyOf) starts_ begin with,
  std::bitset<1 << 16> whole_start_;              // and those that are a whole start (第 in GBK)
  std::bitset<1 << 16> loose_start_;              // the keys a loose heading may begin with
  // By key: the size of the blank a line that begins with it may begin with, or 0.
  std::vector<uint8_t> blank_size_by_key_;
  std::vector<std::string> starts_;  // what every heading begins with, in the encoding
  bool any_prefix_ = false;
  std::vector<std::string> prefixes_;
  uint64_t changes_ = 0;
};

}  // namespace quorvella
