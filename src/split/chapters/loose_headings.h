#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

// The shape of a heading numbered without 第: which numerals, and what follows the number.
struct LooseShape {
  enum class Numerals : uint8_t {
    kDigits,   // 1, 001, １
    kChinese,  // 一, 三十, 一百零八
  };
  enum class After : uint8_t {
    kNothing,   // the number alone: 一, 01
    kBlank,     // 001 巨硬的反义词, 一 灭门
    kComma,     // 1、这个就是标题
    kDot,       // 1.变成蘑菇的公爵千金, 1. 婆罗门之子
    kColon,     // 186：上映（一）
    kBrackets,  // (10)我奶常山赵子聋, （三）
    kKind,      // 三十章 归来: a kind without 第
  };
  Numerals numerals = Numerals::kDigits;
  After after = After::kNothing;

  friend bool operator==(const LooseShape&, const LooseShape&) = default;
  // Whether a title may follow the number (every shape but the number alone).
  bool titled() const { return after != After::kNothing; }
};

struct LooseHeading {
  LooseShape shape;
  int64_t number = 0;
};

// A line (decoded, without its line break) read as a heading numbered without 第: at most 4
// blanks (and 正文 and a blank, as sites write it), then one of the shapes above, a title of at
// most kMostTitleCharacters that does not end as a sentence does, then blanks. Nothing for any
// other line. Such a line is a heading only as one of a run (LooseSeries): alone it is text (a
// numbered list, a year).
std::optional<LooseHeading> ReadLoose(std::u32string_view line);
inline constexpr size_t kMostLooseTitleCharacters = 25;
// A line longer than this, the blanks around it aside, reads as no loose heading: the number
// and what follows it, then the title.
inline constexpr size_t kMostLooseLineCharacters = 8 + kMostLooseTitleCharacters;

// The numerals a loose heading is numbered in: digits, and the everyday Chinese numerals (no
// financial forms: 拾 and the like begin words).
inline constexpr std::u32string_view kLooseDigits = U"0123456789０１２３４５６７８９";
inline constexpr std::u32string_view kLooseChineseNumerals = U"〇○零一二两三四五六七八九十百千廿卅";
// The word some sites put before every chapter's heading: 正文 1.
inline constexpr std::u32string_view kLooseSiteWord = U"正文";
// The brackets a number may stand in: (10), （三）.
inline constexpr std::u32string_view kLooseOpeners = U"(（";
inline constexpr std::u32string_view kLooseClosers = U")）";

// A loose heading where the book has it.
struct LooseLine {
  int64_t start = 0;  // where its line begins
  LooseHeading heading;
};

// Which loose headings of a book (in its order) head its chapters: those of the shape whose
// numbers run in sequence through the book. Of each shape, a line is taken when it is the
// shape's first, goes on from the last taken by at most kLooseJump (numbers a book lacks), or is 1
// (a numbering begun again); one that repeats the last number is the heading shown again, and the
// rest are text. A shape makes chapters when at least kLeastLooseChapters are taken, in runs of at
// least 3 on average, with at most one line of it left out for every two taken, and
// kLeastLooseSpacing bytes or more between its chapters (the median): a numbered list is denser. Of
// the shapes that do, a titled one before one without titles, then the one with the most chapters.
// The indices of the lines taken, in order.
std::vector<size_t> LooseSeries(const std::vector<LooseLine>& lines);
inline constexpr size_t kLeastLooseChapters = 3;
inline constexpr int64_t kLooseJump = 10;
inline constexpr int64_t kLeastLooseSpacing = 512;

}  // namespace quorvella
