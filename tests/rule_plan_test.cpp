#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "split/chapter_headings.h"
#include "split/rule_plan.h"
#include "split/unicode.h"
#include "test_support.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

constexpr Encoding kEncodings[] = {Encoding::kGbk, Encoding::kUtf8, Encoding::kUtf16Le,
                                   Encoding::kUtf16Be};

// UTF-8 text in a book's encoding.
std::string In(Encoding encoding, const std::string& utf8) {
  if (encoding == Encoding::kGbk) return std::string(FromUtf8(utf8).value().view());
  return Utf8To(utf8, encoding).value();
}

struct HeadingCase {
  const char* line;
  HeadingKind kind;
};

const HeadingCase kHeadingCases[] = {
    {"第一章 初入江湖", HeadingKind::kChapter},
    {"第12章", HeadingKind::kChapter},
    {"第１２章　风起", HeadingKind::kChapter},  // full-width digits and blank
    {"第 3 回 夜宴", HeadingKind::kChapter},
    {"　　第二百零八节 归来", HeadingKind::kChapter},  // indented by full-width blanks
    {"    第十集", HeadingKind::kChapter},
    {"第壹佰贰拾话", HeadingKind::kChapter},
    {"第〇篇", HeadingKind::kChapter},
    {"第两千章 终局\r", HeadingKind::kChapter},
    {"第一卷 少年游", HeadingKind::kVolume},
    {"第三部", HeadingKind::kVolume},
    {"序章", HeadingKind::kChapter},
    {"楔子 风雪夜", HeadingKind::kChapter},
    {"番外：后来", HeadingKind::kChapter},
    {"后记", HeadingKind::kChapter},
    {"Chapter 12", HeadingKind::kChapter},
    {"CHAPTER XII. The Storm", HeadingKind::kChapter},
    {"Part 3", HeadingKind::kChapter},
    // Traditional forms, in every encoding.
    {"第一節 初入江湖", HeadingKind::kChapter},
    {"第兩千話", HeadingKind::kChapter},
    {"第貳拾參回 夜宴", HeadingKind::kChapter},
    {"第一萬章", HeadingKind::kChapter},
    {"後記", HeadingKind::kChapter},
    {"尾聲：歸來", HeadingKind::kChapter},
    {"終章", HeadingKind::kChapter},
    {"第一節課", HeadingKind::kNone},
    {"第三部門", HeadingKind::kNone},
    {"第五部隊出發了", HeadingKind::kNone},
    {"第二回來的時候", HeadingKind::kNone},
    {"第六回合時他倒下了", HeadingKind::kNone},
    {"第三集合點", HeadingKind::kNone},
    // False friends and lines too long or too indented.
    {"第三部分的内容", HeadingKind::kNone},
    {"第二部门", HeadingKind::kNone},
    {"第五部队出发了", HeadingKind::kNone},
    {"到第六回合时", HeadingKind::kNone},
    {"第六回合时他倒下了", HeadingKind::kNone},
    {"第一节课", HeadingKind::kNone},
    {"第三集合点", HeadingKind::kNone},
    {"第二回来的时候", HeadingKind::kNone},
    {"第章", HeadingKind::kNone},
    {"第一天", HeadingKind::kNone},
    {"前言不搭后语", HeadingKind::kNone},
    {"序章之前的故事还要从很久很久以前说起，那时候天下大乱民不聊生，群雄并起", HeadingKind::kNone},
    {"第一章 这一章的标题实在是太长太长了以至于超过了三十个字符的限制还要再长一些",
     HeadingKind::kNone},
    {"     第一章", HeadingKind::kNone},  // five blanks
    {"Chapters 3", HeadingKind::kNone},
    {"Chapter", HeadingKind::kNone},
    {"Party 2", HeadingKind::kNone},
    {"他说：第一章写完了", HeadingKind::kNone},
    {"", HeadingKind::kNone},
};

TEST(HeadingRulesTest, HeadingsAndFalseFriendsInEveryEncoding) {
  for (Encoding encoding : kEncodings) {
    const HeadingRules rules(encoding);
    for (const HeadingCase& example : kHeadingCases) {
      EXPECT_EQ(rules.Classify(In(encoding, example.line)), example.kind)
          << EncodingName(encoding) << ": " << example.line;
    }
  }
}

TEST(HeadingRulesTest, BlankLinesAndLineTexts) {
  for (Encoding encoding : kEncodings) {
    const HeadingRules rules(encoding);
    EXPECT_TRUE(rules.IsBlankLine(In(encoding, "")));
    EXPECT_TRUE(rules.IsBlankLine(In(encoding, " \t　\r")));
    EXPECT_FALSE(rules.IsBlankLine(In(encoding, "　　他")));
    EXPECT_EQ(LineText(In(encoding, "　　第一章 初入江湖 \r"), encoding), "第一章 初入江湖");
  }
}

// GB18030's four-byte characters count as one character each, as in every other encoding: a
// title of 29 of them after "第一章 " is short enough for a heading, one of 30 is not.
TEST(HeadingRulesTest, FourByteCharactersCountAsOne) {
  std::string title;
  for (int i = 0; i < 29; ++i) title += "𠀀";
  for (Encoding encoding : kEncodings) {
    SCOPED_TRACE(EncodingName(encoding));
    if (encoding == Encoding::kGbk && !testing::HasGb18030()) {
      // Windows' code page 936 has no four-byte characters (54936 does, which Wine lacks).
      continue;
    }
    const HeadingRules rules(encoding);
    EXPECT_EQ(rules.Classify(In(encoding, "第一章 " + title)), HeadingKind::kChapter);
    EXPECT_EQ(rules.Classify(In(encoding, "第一章 " + title + "𠀀")), HeadingKind::kNone);
    EXPECT_EQ(rules.Classify(In(encoding, "𠀀第一章")), HeadingKind::kNone);
  }
}

// The first line a preview shows of a part: after the line break a part cut into a count
// begins with, blanks trimmed, up to its own line break.
TEST(FirstLineTest, SkipsTheLineBreakAPartBeginsWith) {
  const struct {
    const char* utf8;
    const char* first_line;
  } cases[] = {
      {"\r\n　　第二章 风起\r\n正文", "第二章 风起"},
      {"\n他说\n", "他说"},
      {"\r\n\r\n空行之后", "空行之后"},
      {"开头就是正文\r\n第二行", "开头就是正文"},
      {"\r\n", ""},
  };
  for (Encoding encoding : kEncodings) {
    for (const auto& c : cases) {
      const std::string text = In(encoding, c.utf8);
      EXPECT_EQ(FirstLine(SharedBytes::Copy(text), encoding, 0, static_cast<int32_t>(text.size())),
                c.first_line)
          << EncodingName(encoding) << ": " << c.utf8;
    }
  }
}

// What a rule made of a book: the parts as it found them, and how it ended.
struct Cuts {
  std::vector<RulePart> parts;
  RuleCuts ended;
};

// The parts' [from, to) as pairs, for comparing.
std::vector<std::pair<int32_t, int32_t>> Ranges(const Cuts& cuts) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  for (const RulePart& part : cuts.parts) ranges.emplace_back(part.from, part.to);
  return ranges;
}

Cuts Cut(Encoding encoding, const std::string& utf8, CutRule::Kind kind, int64_t amount) {
  const std::string text = In(encoding, utf8);
  Cuts cuts;
  cuts.ended = CutByRule(SharedBytes::Copy(text), encoding, {kind, amount},
                         [&cuts](const RulePart& part) { cuts.parts.push_back(part); });
  EXPECT_EQ(cuts.ended.parts, cuts.parts.size());
  return cuts;
}

TEST(CutBySizeTest, PartsEndAtTheFirstLineBreakThatEndsAtOrAfterTheSize) {
  struct SizeCase {
    const char* book;
    int64_t size;
    std::vector<std::pair<int32_t, int32_t>> parts;
  };
  const SizeCase cases[] = {
      // A line exactly the size long: the part ends with its break.
      {"AAAA\nBBBB\nCC\n", 5, {{0, 5}, {5, 10}, {10, 13}}},
      // A break ending one byte past the size still counts; the last part is shorter.
      {"AAAA\r\nBBBB\r\nC", 5, {{0, 6}, {6, 12}, {12, 13}}},
      // A line longer than the size makes a longer part: never a cut inside a line.
      {"AAAAAAAAAA\nB\nC\n", 3, {{0, 11}, {11, 15}}},
      // Sizes larger than the book, and a book with no line break.
      {"AA\nBB\n", 100, {{0, 6}}},
      {"AAAAAAAA", 2, {{0, 8}}},
      {"", 4, {{0, 0}}},
  };
  for (const SizeCase& example : cases) {
    EXPECT_EQ(Ranges(Cut(Encoding::kGbk, example.book, CutRule::Kind::kSize, example.size)),
              example.parts)
        << example.book << " by " << example.size;
  }
  // In UTF-16 sizes count bytes, and a break is a whole unit.
  EXPECT_EQ(Ranges(Cut(Encoding::kUtf16Le, "AA\nBB\n\u0A00\n", CutRule::Kind::kSize, 5)),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 6}, {6, 12}, {12, 16}}));
  EXPECT_EQ(Ranges(Cut(Encoding::kUtf16Be, "AA\nBB\n", CutRule::Kind::kSize, 6)),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 6}, {6, 12}}));
}

TEST(CutByChaptersTest, PartsBeginAtEveryNthHeadingWithTheirVolumeLines) {
  const std::string book =
      "书名\n作者\n"                      // before the first heading: with part 1
      "第一章 甲\n正文一\n"               //
      "第二章 乙\n正文二\n"               //
      "第一卷 上\n\n第三章 丙\n正文三\n"  // the volume and the blank line go with 第三章
      "第四章 丁\n第三部分的内容\n"       //
      "第五章 戊\n正文五";
  for (Encoding encoding : kEncodings) {
    const int unit = UnitSize(encoding);
    const auto at = [&](const char* utf8_line) {
      return static_cast<int32_t>(In(encoding, book).find(In(encoding, utf8_line)));
    };
    const auto size = static_cast<int32_t>(In(encoding, book).size());
    const Cuts by_two = Cut(encoding, book, CutRule::Kind::kChapters, 2);
    EXPECT_EQ(Ranges(by_two),
              (std::vector<std::pair<int32_t, int32_t>>{
                  {0, at("第一卷")}, {at("第一卷"), at("第五章")}, {at("第五章"), size}}))
        << EncodingName(encoding);
    ASSERT_EQ(by_two.parts.size(), 3u);
    EXPECT_EQ(by_two.parts[0].first_heading, "第一章 甲");
    EXPECT_EQ(by_two.parts[0].last_heading, "第二章 乙");
    EXPECT_EQ(by_two.parts[1].first_heading, "第三章 丙");
    EXPECT_EQ(by_two.parts[2].last_heading, "第五章 戊");
    const Cuts each = Cut(encoding, book, CutRule::Kind::kChapters, 1);
    ASSERT_EQ(each.parts.size(), 5u) << EncodingName(encoding);
    EXPECT_EQ(each.parts[1].from, at("第二章"));
    EXPECT_EQ(each.parts[4].to, size);
    EXPECT_EQ(at("第二章") % unit, 0);
  }
}

TEST(CutByChaptersTest, AHeadingOnTheFirstLineAndNoHeadingAtAll) {
  for (Encoding encoding : kEncodings) {
    const Cuts first = Cut(encoding, "第1章\nA\n第2章\nB", CutRule::Kind::kChapters, 1);
    ASSERT_EQ(first.parts.size(), 2u);
    EXPECT_EQ(first.parts[0].from, 0);
    EXPECT_TRUE(
        Cut(encoding, "没有标题\n只有正文\n", CutRule::Kind::kChapters, 1).ended.no_heading);
  }
}

}  // namespace
}  // namespace quorvella
