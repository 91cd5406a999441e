#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "split/chapters/chapter_headings.h"
#include "split/chapters/heading_numbers.h"
#include "split/chapters/heading_pattern.h"
#include "split/chapters/loose_headings.h"
#include "split/cuts/rule_plan.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
#include "split/job/preview_notes.h"
#include "test_support.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

constexpr Encoding kEncodings[] = {Encoding::kGbk, Encoding::kUtf8, Encoding::kUtf16Le,
                                   Encoding::kUtf16Be};
// The books of real shapes below are written in characters Big5 has as well.
constexpr Encoding kEveryEncoding[] = {Encoding::kGbk, Encoding::kUtf8, Encoding::kUtf16Le,
                                       Encoding::kUtf16Be, Encoding::kBig5};

// UTF-8 text in a book's encoding.
std::string In(Encoding encoding, const std::string& utf8) {
  if (encoding == Encoding::kGbk) return std::string(FromUtf8(utf8).value().view());
  if (encoding == Encoding::kBig5) return Big5FromUtf8(utf8).value();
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
    {"李敬業番外：本色出演", HeadingKind::kChapter},  // a character's side story
    {"　　張三番外:歸來", HeadingKind::kChapter},
    {"歐陽明月光番外：歸來", HeadingKind::kNone},  // a name of five characters
    {"李番外：歸來", HeadingKind::kNone},          // of one
    {"李敬業番外", HeadingKind::kNone},            // no title
    {"這是番外的故事", HeadingKind::kNone},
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
    // A title of ten characters or more that ends a sentence is a sentence; a shorter one is not.
    {"第一章 他走了很遠很遠的路。", HeadingKind::kNone},
    {"第一章 他走了很遠很遠路。", HeadingKind::kChapter},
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
    {"Chapters 3", HeadingKind::kNone},
    {"Chapter", HeadingKind::kNone},
    {"Party 2", HeadingKind::kNone},
    {"他说：第一章写完了", HeadingKind::kNone},
    {"", HeadingKind::kNone},
    // 卷 with a number, and whole-line words.
    {"卷一", HeadingKind::kVolume},
    {"卷十六 秋声", HeadingKind::kVolume},
    {"卷起袖子", HeadingKind::kNone},
    {"序", HeadingKind::kChapter},
    {"　自序", HeadingKind::kChapter},
    {"引言", HeadingKind::kChapter},
    {"跋", HeadingKind::kChapter},
    {"序幕拉开了", HeadingKind::kNone},
    {"引言之后", HeadingKind::kNone},
    // A volume and its chapter on one line are the chapter.
    {"第一卷 第三章 风起", HeadingKind::kChapter},
    // Sentences that begin like headings.
    {"    第四回中既将薛家母子在荣府内寄居等事略已表明，此回则暂不能写矣．", HeadingKind::kNone},
    {"第三章里他没有出场", HeadingKind::kNone},
    {"第二集的结尾", HeadingKind::kNone},
    {"第五章 他回到家里的时候天已经黑了。", HeadingKind::kNone},
    {"第五章 回家", HeadingKind::kChapter},
    {"第六章 你好，世界！", HeadingKind::kChapter},  // a short title may end so
    {"第七章 这一天他终于明白了，原来如此！", HeadingKind::kNone},
    // Decorated headings, other kinds and forms.
    {"【第一章】 初入江湖", HeadingKind::kChapter},
    {"===第3章 大唐男儿===", HeadingKind::kChapter},
    {"☆、第1章 旗开得胜", HeadingKind::kChapter},
    {"『第十二章』", HeadingKind::kChapter},
    {"【楔子】", HeadingKind::kChapter},
    {"第一幕 相遇", HeadingKind::kChapter},
    {"番外一 后来", HeadingKind::kChapter},
    {"番外之二", HeadingKind::kChapter},
    {"番外（三）", HeadingKind::kChapter},
    {"第104、105章 双更", HeadingKind::kChapter},
    {"第廿三回", HeadingKind::kChapter},
    {"chapter.001", HeadingKind::kChapter},
    {"No.11 归来", HeadingKind::kChapter},
    {"vol.001 起", HeadingKind::kVolume},
    {"上卷", HeadingKind::kVolume},
    {"下卷 第一章 风起", HeadingKind::kChapter},
    {"第一卷 笼中雀 第一章 惊蛰", HeadingKind::kChapter},
    // Parts, as sites put them above chapters or alone; and where text speaks of them.
    {"第一部分 轻轻地走与轻轻地来", HeadingKind::kVolume},
    {"第二部份：思维的背景", HeadingKind::kVolume},
    {"第四部分", HeadingKind::kVolume},
    {"第一部分第1节 缘起", HeadingKind::kChapter},
    {"第一部分是介绍偷钱的背景。", HeadingKind::kNone},
    {"第一部分人那里的时候，他把他们当作朋友们", HeadingKind::kNone},
    {"第一卷人马已到，", HeadingKind::kNone},
    {"第一部分：摘自原书第二章《美国崛起》", HeadingKind::kVolume},
    {"第三卷。", HeadingKind::kNone},
    {"第10集团军司令员：", HeadingKind::kNone},
    {"【系统提示】", HeadingKind::kNone},
    {"==========", HeadingKind::kNone},
    {"==========第一章", HeadingKind::kChapter},  // ten decorations at most
    {"===========第一章", HeadingKind::kNone},
    {"第一封信", HeadingKind::kNone},
    {"第四本书记载着锤法", HeadingKind::kNone},
    {"No.1的选手", HeadingKind::kNone},
    {"No. I think so", HeadingKind::kNone},
    {"上卷起了帘子", HeadingKind::kNone},
    {"番外一下", HeadingKind::kNone},
    {"（第八章完）", HeadingKind::kNone},
    {"第一章 完", HeadingKind::kNone},
    // Only in sequence: a title longer than a short one.
    {"第一章 这一章的标题实在是太长太长了以至于超过了三十个字符的限制还要再长一些",
     HeadingKind::kNone},
};

TEST(HeadingRulesTest, HeadingsAndFalseFriendsInEveryEncoding) {
  for (Encoding encoding : kEncodings) {
    const HeadingRules rules(encoding);
    for (const HeadingCase& example : kHeadingCases) {
      EXPECT_EQ(rules.Classify(In(encoding, example.line)), example.kind)
          << Codec::Of(encoding).name() << ": " << example.line;
    }
  }
}

// A heading may be indented, or centred in a line of 80 columns: up to 40 blanks, of any kind.
TEST(HeadingRulesTest, HeadingsIndentedOrCentred) {
  std::string full_width_blanks;
  for (int blank = 0; blank < 17; ++blank) full_width_blanks += "　";
  const struct {
    std::string line;
    HeadingKind kind;
  } cases[] = {
      {std::string(40, ' ') + "第2节", HeadingKind::kChapter},
      {std::string(41, ' ') + "第2节", HeadingKind::kNone},
      {std::string(8, '\t') + "  第1节", HeadingKind::kChapter},
      {full_width_blanks + "第一章 風起  ", HeadingKind::kChapter},
      {full_width_blanks + "第三卷", HeadingKind::kVolume},
      // A heading is read with up to 5 more characters than its 60 (blanks after it, a CR).
      {"Chapter 12" + std::string(55, ' '), HeadingKind::kChapter},
      {"Chapter 12" + std::string(56, ' '), HeadingKind::kNone},
  };
  for (Encoding encoding : kEncodings) {
    const HeadingRules rules(encoding);
    for (const auto& c : cases) {
      EXPECT_EQ(rules.Classify(In(encoding, c.line)), c.kind)
          << Codec::Of(encoding).name() << ": \"" << c.line << "\"";
    }
  }
}

// Numbers in every form a heading writes them, and the kind they count in.
TEST(HeadingRulesTest, NumbersAndTheirKinds) {
  const struct {
    const char* line;
    char32_t series;
    int64_t number;
  } cases[] = {
      {"第12章", U'章', 12},
      {"第１２０回", U'回', 120},
      {"第一百零八回", U'回', 108},
      {"第十二回", U'回', 12},
      {"第二十回", U'回', 20},
      {"第一一九回", U'回', 119},  // digit by digit
      {"第二〇〇八章", U'章', 2008},
      {"第一二○回", U'回', 120},  // a circle for 〇, which Big5 lacks
      {"第两千零一十章", U'章', 2010},
      {"第壹佰贰拾叁话", U'话', 123},
      {"第三萬零一話", U'话', 30001},
      {"第十節", U'节', 10},
      {"卷十六", U'卷', 16},
      {"第三卷 第七章", U'章', 7},
      {"Chapter XIV", U'C', 14},
      {"Part 2", U'P', 2},
      {"楔子", 0, -1},
      {"第廿三回", U'回', 23},
      {"第卅章", U'章', 30},
      {"第一百廿回", U'回', 120},
      {"第104、105章", U'章', 104},
      {"第三幕", U'幕', 3},
      {"第二部 乙", U'部', 2},
      {"第二部分 乙", kPartSeries, 2},
      {"第三部份：丙", kPartSeries, 3},
      {"CHAPTER XII", U'C', 12},
      {"chapter.001", U'C', 1},
      {"No.11", U'N', 11},
      {"vol.002", U'V', 2},
      {"下卷", U'卷', 3},
      {"第一卷 笼中雀 第七章 惊蛰", U'章', 7},
  };
  for (Encoding encoding : kEncodings) {
    const HeadingRules rules(encoding);
    for (const auto& c : cases) {
      const HeadingLine read = rules.Read(In(encoding, c.line));
      EXPECT_EQ(read.series, c.series) << Codec::Of(encoding).name() << ": " << c.line;
      EXPECT_EQ(read.number, c.number) << Codec::Of(encoding).name() << ": " << c.line;
    }
  }
  // 〇 as most Big5 books write it (C6E2, an extension code page 950 reads as private use).
  const HeadingLine big5 =
      HeadingRules(Encoding::kBig5).Read("\xb2\xc4\xa4\x40\xc6\xe2\xc6\xe2\xa6\x5e");
  EXPECT_EQ(big5.series, U'回');
  EXPECT_EQ(big5.number, 100);
  EXPECT_EQ(LineText("\xb2\xc4\xa4\x40\xc6\xe2\xc6\xe2\xa6\x5e", Encoding::kBig5), "第一〇〇回");
  // As the preview names a number a sequence skips.
  EXPECT_EQ(NumberedHeading(U'回', 37), "第37回");
  EXPECT_EQ(NumberedHeading(U'C', 3), "Chapter 3");
  EXPECT_EQ(NumberedHeading(U'N', 11), "No.11");
  EXPECT_FALSE(HeadingNumber(U"十百").has_value());
  EXPECT_FALSE(HeadingNumber(U"1一").has_value());
  EXPECT_FALSE(HeadingNumber(U"二廿").has_value());
  EXPECT_FALSE(HeadingNumber(U"廿十").has_value());
  EXPECT_EQ(RomanNumber(U"mcmxc"), 1990);
}

// A heading after a prefix is read only while any prefix is looked for, or with its own.
TEST(HeadingRulesTest, PrefixedHeadings) {
  for (Encoding encoding : kEncodings) {
    SCOPED_TRACE(Codec::Of(encoding).name());
    HeadingRules rules(encoding);
    const std::string line = In(encoding, "    正文 第一回 宴桃园豪杰三结义");
    EXPECT_EQ(rules.Classify(line), HeadingKind::kNone);
    rules.LookForAnyPrefix(true);
    const HeadingLine read = rules.Read(line);
    EXPECT_EQ(read.kind, HeadingKind::kChapter);
    EXPECT_EQ(read.number, 1);
    EXPECT_EQ(read.prefix, In(encoding, "正文"));
    EXPECT_EQ(rules.Classify(In(encoding, "《》目录　第二回 张翼德怒鞭督邮")),
              HeadingKind::kChapter);
    EXPECT_EQ(rules.Classify(In(encoding, "六个字的前缀 第一回")), HeadingKind::kChapter);
    EXPECT_EQ(rules.Classify(In(encoding, "七个字的前缀啊 第一回")), HeadingKind::kNone);
    // Up to three words.
    const HeadingLine words = rules.Read(In(encoding, "## 源氏物语 正文 第01章　铜壶"));
    EXPECT_EQ(words.number, 1);
    EXPECT_EQ(words.prefix, In(encoding, "## 源氏物语 正文"));
    EXPECT_EQ(rules.Classify(In(encoding, "一 二 三 四 第一回")), HeadingKind::kNone);
    EXPECT_EQ(rules.Classify(In(encoding, "第一梦 红蝗 第01章")), HeadingKind::kNone);
    // A book's name in 《》 may be longer: up to 30 characters.
    std::string name_of_30;
    for (int i = 0; i < 30; ++i) name_of_30 += "书";
    EXPECT_EQ(rules.Classify(In(encoding, "《" + name_of_30 + "》第一章")), HeadingKind::kChapter);
    EXPECT_EQ(rules.Classify(In(encoding, "《" + name_of_30 + "书》第一章")), HeadingKind::kNone);
    EXPECT_EQ(rules.Classify(In(encoding, "正文 第一天")), HeadingKind::kNone);
    rules.LookForAnyPrefix(false);
    rules.SetPrefixes({In(encoding, "正文")});
    EXPECT_EQ(rules.Classify(line), HeadingKind::kChapter);
    EXPECT_EQ(rules.Classify(In(encoding, "目录 第一回")), HeadingKind::kNone);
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
    SCOPED_TRACE(Codec::Of(encoding).name());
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
          << Codec::Of(encoding).name() << ": " << c.utf8;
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

// In a two-byte code page a byte of 0x80 or above begins a character whatever its second byte,
// as a count reads it: a 0A after it is no line break, however far back the run of such bytes
// began and however the book is read in pieces.
TEST(CutByRuleTest, ALineFeedThatIsACharactersSecondByteBreaksNoLine) {
  struct FeedCase {
    std::string book;
    CutRule rule;
    std::vector<std::pair<int32_t, int32_t>> parts;
  };
  const std::string odd_run = std::string(101, '\xb0') + "\nx\n";  // the first 0A is a second byte
  const std::string even_run = std::string(100, '\xb0') + "\nx\n";
  const FeedCase cases[] = {
      {"\xb5\xda\x81\nbb\ncc\n", {CutRule::Kind::kSize, 1}, {{0, 7}, {7, 10}}},
      {odd_run, {CutRule::Kind::kSize, 1}, {{0, 104}}},
      {odd_run, {CutRule::Kind::kSize, 90}, {{0, 104}}},  // looked back across 89 such bytes
      {even_run, {CutRule::Kind::kSize, 90}, {{0, 101}, {101, 103}}},
      {"A\nB\xb0\x81\xb0\nC\nD\n", {CutRule::Kind::kSize, 3}, {{0, 9}, {9, 11}}},
      // 第1章 … 第2章 … 第3章 (written in each encoding below), the second inside the line
      // before it.
      {"第1章\nA\xb0\n第2章\nB\n第3章\nC", {CutRule::Kind::kChapters, 1}, {{0, 17}, {17, 24}}},
  };
  for (const SplitTuning& tuning :
       {SplitTuning{}, SplitTuning{.rule_block = 8, .rule_first_look = 2}}) {
    for (const FeedCase& c : cases) {
      for (const Encoding encoding : {Encoding::kGbk, Encoding::kBig5}) {
        Cuts cuts;
        std::string book = c.book;
        if (c.rule.kind == CutRule::Kind::kChapters) {
          for (const char* heading : {"第1章", "第2章", "第3章"}) {
            book.replace(book.find(heading), std::string_view(heading).size(),
                         In(encoding, heading));
          }
        }
        CutByRule(
            SharedBytes::Copy(book), encoding, c.rule,
            [&cuts](const RulePart& part) { cuts.parts.push_back(part); }, {}, SIZE_MAX, tuning);
        EXPECT_EQ(Ranges(cuts), c.parts) << ::testing::PrintToString(c.book) << " by "
                                         << c.rule.amount << " in blocks of " << tuning.rule_block;
      }
    }
    // The header's line break: a 0D that is a second byte makes no CRLF.
    EXPECT_EQ(FirstLineBreak(SharedBytes::Copy("A\xb0\r\nB\r\n"), Encoding::kGbk, tuning),
              HeaderBreak::kLf);
    EXPECT_EQ(FirstLineBreak(SharedBytes::Copy("A\xb0\xb0\r\nB\n"), Encoding::kGbk, tuning),
              HeaderBreak::kCrlf);
  }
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
    const int unit = Codec::Of(encoding).unit();
    const auto at = [&](const char* utf8_line) {
      return static_cast<int32_t>(In(encoding, book).find(In(encoding, utf8_line)));
    };
    const auto size = static_cast<int32_t>(In(encoding, book).size());
    const Cuts by_two = Cut(encoding, book, CutRule::Kind::kChapters, 2);
    EXPECT_EQ(Ranges(by_two),
              (std::vector<std::pair<int32_t, int32_t>>{
                  {0, at("第一卷")}, {at("第一卷"), at("第五章")}, {at("第五章"), size}}))
        << Codec::Of(encoding).name();
    ASSERT_EQ(by_two.parts.size(), 3u);
    EXPECT_EQ(by_two.parts[0].first_heading, "第一章 甲");
    EXPECT_EQ(by_two.parts[0].last_heading, "第二章 乙");
    EXPECT_EQ(by_two.parts[1].first_heading, "第三章 丙");
    EXPECT_EQ(by_two.parts[2].last_heading, "第五章 戊");
    const Cuts each = Cut(encoding, book, CutRule::Kind::kChapters, 1);
    ASSERT_EQ(each.parts.size(), 5u) << Codec::Of(encoding).name();
    EXPECT_EQ(each.parts[1].from, at("第二章"));
    EXPECT_EQ(each.parts[4].to, size);
    EXPECT_EQ(at("第二章") % unit, 0);
  }
}

// A GBK book of chapters "第N章\n" and a line of x's, each `sizes[i]` bytes long (at least 8),
// after a preface of `preface` bytes ("序" and x's, or nothing).
std::string SizedChapters(int preface, const std::vector<int>& sizes) {
  std::string book =
      preface > 0 ? In(Encoding::kGbk, "序") + std::string(preface - 3, 'x') + "\n" : std::string();
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string heading = In(Encoding::kGbk, "第" + std::to_string(i + 1) + "章") + "\n";
    book += heading + std::string(sizes[i] - heading.size() - 1, 'x') + "\n";
  }
  return book;
}

// Whole chapters of at most a size: packed in order, a part ending where the next chapter would
// take it past the size; a chapter past it alone (with the preface, for the first) is a part by
// itself and is named.
TEST(CutByChaptersTest, WholeChaptersArePackedUpToTheSize) {
  const struct {
    const char* what;
    int preface;
    std::vector<int> sizes;
    int64_t size;
    std::vector<std::vector<int>> parts;  // the chapters (from 0) in each part
    std::vector<std::pair<std::string, int64_t>> oversized;
  } cases[] = {
      {"smaller", 0, {100, 100, 100, 100, 100}, 250, {{0, 1}, {2, 3}, {4}}, {}},
      {"the preface goes with the first", 20, {100, 100, 100}, 220, {{0, 1}, {2}}, {}},
      {"exactly the size", 0, {100, 100, 100}, 100, {{0}, {1}, {2}}, {}},
      {"two exactly the size", 0, {100, 100, 100}, 200, {{0, 1}, {2}}, {}},
      {"one byte short of two", 0, {100, 100, 100}, 199, {{0}, {1}, {2}}, {}},
      {"larger in the middle",
       0,
       {100, 100, 300, 100, 100},
       250,
       {{0, 1}, {2}, {3, 4}},
       {{"第3章", 300}}},
      {"the preface makes the first larger", 20, {100, 100}, 100, {{0}, {1}}, {{"第1章", 120}}},
      {"larger at the end", 0, {100, 300}, 250, {{0}, {1}}, {{"第2章", 300}}},
      {"every chapter larger", 0, {100, 100}, 50, {{0}, {1}}, {{"第1章", 100}, {"第2章", 100}}},
      {"the whole book fits", 10, {100, 100}, 1 << 20, {{0, 1}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string book = SizedChapters(c.preface, c.sizes);
    std::vector<int32_t> starts = {0};  // where chapter i + 1 begins, then the end
    int32_t at = c.preface;
    for (int size : c.sizes) starts.push_back(at += size);
    starts.front() = 0;
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const std::vector<int>& part : c.parts) {
      expected.emplace_back(part.front() == 0 ? 0 : starts[part.front()], starts[part.back() + 1]);
    }
    Cuts cuts;
    cuts.ended =
        CutByRule(SharedBytes::Copy(book), Encoding::kGbk, {CutRule::Kind::kWholeChapters, c.size},
                  [&cuts](const RulePart& part) { cuts.parts.push_back(part); });
    EXPECT_EQ(Ranges(cuts), expected);
    std::vector<std::pair<std::string, int64_t>> oversized;
    for (const OversizedChapter& chapter : cuts.ended.oversized) {
      EXPECT_EQ(chapter.limit, c.size);
      oversized.emplace_back(chapter.heading, chapter.bytes);
    }
    EXPECT_EQ(oversized, c.oversized);
    ASSERT_FALSE(cuts.parts.empty());
    EXPECT_EQ(cuts.parts.back().last_heading, "第" + std::to_string(c.sizes.size()) + "章");
  }
  // No chapter: refused as cutting by chapters is; too many parts: said as soon as certain.
  EXPECT_TRUE(
      Cut(Encoding::kGbk, "没有标题\n", CutRule::Kind::kWholeChapters, 10).ended.no_heading);
  const std::string many = SizedChapters(0, std::vector<int>(5, 100));
  size_t found = 0;
  const RuleCuts too_many = CutByRule(
      SharedBytes::Copy(many), Encoding::kGbk, {CutRule::Kind::kWholeChapters, 100},
      [&found](const RulePart&) { ++found; }, {}, 3);
  EXPECT_TRUE(too_many.too_many);
  EXPECT_EQ(found, 3u);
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

// Books of the shapes real novels come in, cut one chapter to a part: the lines (from 1) each
// part after the first begins at, and what the rule reports having decided. Written in
// characters every encoding has, Big5 included.
struct ShapeCase {
  const char* shape;
  std::vector<std::string> lines;
  std::vector<int> cut_lines;
  std::vector<ChapterReport::Contents> contents;  // the tables of contents found
  size_t out_of_sequence = 0;
  size_t repeated = 0;
  size_t sentences = 0;
  size_t sections = 0;
  size_t markers = 0;
  size_t volumes = 0;
  size_t gaps = 0;
};

// Paragraphs to a chapter of about 4 KiB of UTF-8.
constexpr int kLongChapterParagraphs = 24;

// A paragraph of a chapter's text: longer than a table of contents' title lines.
const std::string kBody =
    "　　話說天下大勢，分久必合，合久必分。周末七國分爭，並入於秦。及秦滅之後，楚漢分爭，又並入於漢"
    "。漢朝自高祖斬白蛇而起義。";

const ShapeCase kShapeCases[] = {
    {"a table of contents, a preface, the body",
     {"三國演義", "目次", "第一回　宴桃園豪傑三結義", "", "第二回　張翼德怒鞭督郵", "",
      "第三回　議溫明董卓叱丁原", "序文一段。", "第一回　宴桃園豪傑三結義", kBody,
      "第二回　張翼德怒鞭督郵", kBody, "第三回　議溫明董卓叱丁原", kBody},
     {11, 13},
     {{3, 7, 3}}},
    {"a short table of contents",
     {"目錄", "第一章 甲", "第二章 乙", "", "第一章 甲", kBody, "第二章 乙", kBody, "第三章 丙",
      kBody},
     {7, 9},
     {{2, 3, 2}}},
    {"a short table of contents, then the book's introduction",
     {"目錄", "第一章 甲", "第二章 乙", kBody, "第一章 甲", kBody, "第二章 乙", kBody, "第三章 丙",
      kBody},
     {7, 9},
     {{2, 3, 2}}},
    {"a table of contents right before the body",
     {"書名", "第1章 甲", "第2章 乙", "第3章 丙", "", "第1章 甲", kBody, "第2章 乙", kBody,
      "第3章 丙", kBody},
     {8, 10},
     {{2, 4, 3}}},  // the body's first heading ends the run
    {"a table of contents, the book's introduction, a volume line, the body",
     {"目錄", "第一章 初入江湖", "第二章 風雲再起", "第三章 大結局", kBody, "第一卷 風起",
      "第一章 初入江湖", kBody, "第二章 風雲再起", kBody, "第三章 大結局", kBody},
     {9, 11},
     {{2, 4, 3}},
     0,
     0,
     0,
     0,
     0,
     /*volumes=*/1},
    {"a book's name in 《》 before each heading",
     {"《我的美女老師》 第一章 初見", kBody, "《我的美女老師》 第二章 再見", kBody,
      "《我的美女老師》第三章 告別", kBody},
     {3, 5},
     {}},
    {"chapters in numbered sections, each under the chapter's heading",
     {"第一章(1)", kBody, "第一章(2)", kBody, "第二章（1）", kBody, "第二章（2）", kBody},
     {5},
     {},
     0,
     2},
    {"headings after a site's prefix",
     {"書名", "    正文 第一回 甲", kBody, "    正文 第二回 乙", kBody, "    正文 第三回 丙",
      kBody},
     {4, 6},
     {}},
    {"one prefixed line in a book without the pattern",
     {"第一章 甲", "他說 第二章 乙", kBody, "第二章 乙", kBody},
     {4},
     {}},
    {"卷 numbers the chapters, after a 序",
     {"序", kBody, "卷一 天", kBody, "卷二", kBody, "第三卷 地", kBody},
     {3, 5, 7},
     {}},
    {"a sentence that begins like a heading",
     {"第三回 甲", kBody, "第四回 乙", kBody, "第五回 丙",
      "    第四回中既將薛家母子在榮府內寄居等事略已表明，此回則暫不能寫矣．", kBody, "第六回 丁",
      kBody},
     {3, 5, 8},
     {},
     0,
     0,
     1},
    {"a heading repeated after a site's navigation line",
     {"第十回 甲", kBody, "第十一回 乙", "上一頁 目錄 下一頁", "第十一回 乙", kBody, "第十二回 丙",
      kBody},
     {3, 7},
     {},
     0,
     1},
    {"a reference back, then a second book numbered from 1",
     {"第1章 甲", kBody, "第2章 乙", "第1章", kBody, "第3章 丙", kBody, "第1章 新書", kBody,
      "第2章 新書二", kBody},
     {3, 6, 8, 10},
     {},
     1},
    {"numbers digit by digit",
     {"第一一八回 甲", kBody, "第一一九回 乙", kBody, "第一二零回 丙", kBody},
     {3, 5},
     {}},
    {"a reference to a later chapter in the front matter",
     {"書名", "第三回", kBody, "第一回 甲", kBody, "第二回 乙", kBody},
     {6},
     {},
     1},
    {"a table of contents at the start of each volume",
     {"第一卷 上", "第1章 甲", "第2章 乙", "第3章 丙", "卷首語。", "第1章 甲",
      kBody,       "第2章 乙", kBody,      "第3章 丙", kBody,      "第二卷 下",
      "",          "第4章 丁", "第5章 戊", "第6章 己", "卷首語。", "第4章 丁",
      kBody,       "第5章 戊", kBody,      "第6章 己", kBody},
     {8, 10, 12, 20, 22},
     {{1, 4, 4}, {12, 16, 4}}},
    {"a table of contents that gives each heading its title on lines of its own",
     {"目錄", "第 一 回", "甄士隱夢幻識通靈", "賈雨村風塵懷閨秀", "", "第 二 回",
      "賈夫人仙逝揚州城", "冷子興演說榮國府", "", "第 三 回", "賈雨村夤緣復舊職",
      "林黛玉拋父進京都", "", "第一回　甄士隱夢幻識通靈", kBody, "第二回　賈夫人仙逝揚州城", kBody,
      "第三回　賈雨村夤緣復舊職", kBody},
     {16, 18},
     {{2, 10, 3}}},
    {"a title that makes a word with its kind, in sequence and out of it",
     {"第一百十七回 甲", kBody, "第一百十八回合歡樓叔嫂被殺", kBody, "第一百十九回 丙", kBody,
      "第六回合時他倒下了", kBody, "第一百二十回 丁", kBody},
     {3, 5, 9},
     {},
     0,
     0,
     1},
    {"a table of contents in parts, each with its title and summary",
     {"第一部分", "第1回 甲", "第2回 乙", "第3回 丙", "",         "第二部分",
      kBody,      "第4回 丁", "第5回 戊", "",         "序",       kBody,
      "第1回 甲", kBody,      "第2回 乙", kBody,      "第3回 丙", kBody,
      "第4回 丁", kBody,      "第5回 戊", kBody},
     {15, 17, 19, 21},
     {{1, 11, 8}}},  // the parts' lines are its entries too; the preface after it goes with it
    {"a table of contents whose last line holds the body's first heading",
     {"目錄", "第1回 甲", "第2回 乙", "第3回 丙第1回", kBody, "第2回 乙", kBody, "第3回 丙", kBody},
     {8},
     {{2, 4, 3}}},
    {"runs of headings that no heading begins again",
     {"第1章", "第2章", "第3章", kBody, "第一卷 上", "第4章", kBody, "第20章", "第21章", "第22章",
      kBody, "第23章", kBody},
     {2, 3, 5, 8, 9, 10, 12},
     {},
     0,
     0,
     0,
     0,
     0,
     /*volumes=*/1},
    {"decorated headings",
     {"【第一章】 初入江湖", kBody, "===第2章 大唐男兒===", kBody, "☆、第3章 旗開得勝", kBody,
      "『第四章』", kBody},
     {3, 5, 7},
     {}},
    {"double chapters, the numbering going on from the second number",
     {"第103章 甲", kBody, "第104、105章 乙", kBody, "第106章 丙", kBody, "第107-108章 丁", kBody,
      "第109章 戊", kBody},
     {3, 5, 7, 9},
     {}},
    {"other kinds and words: 幕, 番外 with its number, contracted numerals",
     {"第十九幕 甲", kBody, "第廿幕 乙", kBody, "第廿一幕 丙", kBody, "番外一 後來", kBody,
      "番外之二", kBody},
     {3, 5, 7, 9},
     {}},
    {"a title longer than a short one, in sequence and out of it",
     {"第1章 甲", kBody, "第2章 這一章的標題實在是太長太長了以至於超過了三十個字的限制還要再長一些",
      kBody, "第3章 丙", kBody,
      "第9章 這一章的標題實在是太長太長了以至於超過了三十個字的限制還要再長一些", kBody},
     {3, 5},
     {},
     0,
     0,
     1},
    {"volumes that number their chapters again, with the volume on the chapter's line",
     {"第一卷 籠中雀 第一章 驚蟄", kBody, "第二章 開門", kBody, "第二卷 山上 第一章 下山", kBody,
      "第二章 歸來", kBody},
     {3, 5, 7},
     {}},
    {"volumes named by their place",
     {"上卷", "第一回 甲", kBody, "第二回 乙", kBody, "下卷", "", "第一回 丙", kBody, "第二回 丁",
      kBody},
     {4, 6, 10},
     {},
     0,
     0,
     0,
     0,
     0,
     /*volumes=*/2},
    {"Latin headings and volumes",
     {"vol.001 上", "Chapter 1", kBody, "chapter.002", kBody, "CHAPTER III", kBody, "Vol.2 下",
      "No.1 甲", kBody, "No.2", kBody},
     {4, 6, 8, 11},
     {},
     0,
     0,
     0,
     0,
     0,
     /*volumes=*/2},
    {"titles run on from their kind into a comma, the book's way, with a site's page markers",
     {"第一章黃金斬首，打響美元保衛戰", "第1節", kBody, "第2節", kBody,
      "第二章真相隧道，穿越泡沫的空間", "第3節", kBody, "第三章錢荒驚魂，夢遊的影子狂歡", "第4節",
      kBody},
     {6, 9},
     {},
     0,
     0,
     0,
     0,
     /*markers=*/4},
    {"a first chapter run on into a comma, and the next going on from it",
     {"序章", kBody, "第1章證券分析的範圍和局限，內在價值的概念", kBody,
      "第2章證券分析中的基本因素", kBody},
     {3, 5},
     {}},
    {"a sentence begun as a heading of another kind",
     {"第1章 甲", kBody, "第一節比賽開始了，雙方隊員都很緊張", kBody, "第2章 乙", kBody},
     {5},
     {},
     0,
     0,
     1},
    {"headings glued to their chapter's text, on lines longer than any heading",
     {"序", kBody, "第一回　甲乙丙丁　戊己庚辛" + kBody + kBody + kBody, kBody,
      "第二回　壬癸子丑　寅卯辰巳" + kBody, kBody, "第三回 午未", kBody},
     {3, 5, 7},
     {}},
    {"a table of contents of couplet titles that end in a stop",
     {"目錄", "第一回　聞叛逆於冰隨征旅，論戰守文煒說軍機。",
      "第二回　報國寺殿外霹妖蠍，宰相府庫內走銀蛇。", "第三回　甲乙丙丁戊己，庚辛壬癸子丑。", "",
      "第一回　聞叛逆於冰隨征旅，論戰守文煒說軍機。", kBody,
      "第二回　報國寺殿外霹妖蠍，宰相府庫內走銀蛇。", kBody, "第三回　甲乙丙丁戊己，庚辛壬癸子丑。",
      kBody},
     {8, 10},
     {{2, 4, 3}}},
    {"a word heading whose title has a stop inside: a sentence",
     {"第1章 甲", kBody, "尾聲：羞殺漢庭君和相，枉把妻孥拖衾帳。怎比得大皇隋，威", kBody,
      "第2章 乙", kBody},
     {5},
     {},
     0,
     0,
     1},
    {"a table of contents whose last entry has the body's first heading glued to it",
     {"目錄", "第一回 甲", "第二回 乙", "第三回 丙 第一回 甲", kBody, "第二回 乙", kBody,
      "第三回 丙", kBody},
     {6, 8},
     {{2, 3, 2}}},
    {"headings after a prefix of three words, as a converted book has them",
     {"## 書名 正文 第01章　甲", kBody, "## 書名 正文 第02章　乙", kBody, "## 書名 正文 第03章　丙",
      kBody},
     {3, 5},
     {}},
    {"false friends among chapters",
     {"第一章 甲", kBody, "第一封信", kBody, "第四本書記載著錘法", kBody, "第六回合", kBody, "1、",
      "2、", "3、", kBody, "第二章 乙", kBody},
     {13},
     {},
     0,
     0,
     1},
    {"a story's own preface and afterword inside a collection's chapters, the book's after them",
     {"序", kBody, "第一篇 甲", kBody, "序", kBody, "第二篇 乙", kBody, "後記", kBody, "第三篇 丙",
      kBody, "後記", kBody},
     {3, 7, 11, 13},
     {},
     0,
     0,
     0,
     2},
    // As many page markers as chapters, one in four with a title: still markers.
    {"a site's page markers numbered through the book between its titled chapters",
     {"第1節", "第一回 甲", kBody, "第2節", kBody, "第3節 風起", kBody, "第二回 乙", kBody, "第4節",
      kBody, "第三回 丙", kBody, "第四回 丁", kBody},
     {8, 12, 14},
     {},
     0,
     0,
     0,
     0,
     4},
    // Three untitled parts, four titled chapters: the parts are chapters too.
    {"fewer untitled parts than titled chapters are cut at",
     {"第一篇", "第一章 甲", kBody, "第二章 乙", kBody, "第二篇", "第三章 丙", kBody, "第三篇",
      "第四章 丁", kBody},
     {2, 4, 6, 7, 9, 10},
     {}},
    // Small steps forward skip numbers (a gap the preview names); a larger one begins a
    // numbering of its own.
    {"a step of ten",
     {"第1章 甲", kBody, "第2章 乙", kBody, "第12章 丙", kBody, "第13章 丁", kBody},
     {3, 5, 7},
     {},
     0,
     0,
     0,
     0,
     0,
     /*volumes=*/0,
     /*gaps=*/1},
    {"a step of eleven",
     {"第1章 甲", kBody, "第2章 乙", kBody, "第13章 丙", kBody, "第14章 丁", kBody},
     {3, 5, 7},
     {}},
    // Untitled sections are page markers only beside at least three titled chapters, and only
    // when at most a quarter of them have titles.
    {"two titled chapters among untitled sections",
     {"第一回 甲", "第1節", kBody, "第2節", kBody, "第3節", kBody, "第二回 乙", "第4節", kBody},
     {2, 4, 6, 8, 9},
     {}},
    {"a third of the sections titled",
     {"第一回 甲", "第1節 風", kBody, "第2節", kBody, "第二回 乙", "第3節", kBody, "第4節 雨",
      kBody, "第三回 丙", "第5節", kBody, "第6節", kBody, "第四回 丁", kBody},
     {2, 4, 6, 7, 9, 11, 12, 14, 16},
     {}},
    // A table of contents may give each heading up to three short lines of its own.
    {"a table of contents with three lines to an entry",
     {"目錄", "第一章", "甲", "乙", "丙", "第二章", "丁", "戊", "己", "第三章", "庚", "辛", "壬",
      "第一章", kBody, "第二章", kBody, "第三章", kBody},
     {16, 18},
     {{2, 10, 3}}},
    {"a table of contents with four lines to an entry",
     {"目錄",   "第一章", "甲", "乙", "丙", "丁",     "第二章", "戊",     "己",  "庚",     "辛",
      "第三章", "壬",     "癸", "子", "丑", "第一章", kBody,    "第二章", kBody, "第三章", kBody},
     {7, 12, 17, 19, 21},
     {}},
    {"two chapters told apart by their titles' fourth character",
     {"第八十五回 甲", kBody, "第八十六回 念親情孝", kBody, "第八十六回 念親情悲", kBody,
      "第八十七回 丙", kBody},
     {3, 5, 7},
     {}},
    {"two chapters the book numbered the same",
     {"第八十五回 甲", kBody, "第八十六回 念親情孝女揮淚眼", kBody, "第八十六回 因舊事遊戲仿楚詞",
      kBody, "第八十八回 丙", kBody},
     {3, 5, 7},
     {},
     0,
     0,
     0,
     0,
     0,
     /*volumes=*/0,
     /*gaps=*/1},
    // Volumes are the chapters of a book that numbers none with 第; a line of text that begins
    // as a volume and runs on (第一部人…，) is no heading that would say otherwise.
    {"volumes alone, a volume spoken of in the text",
     {"書名", "第一卷 甲", kBody, "第一部人馬到了那裡的時候，他把他們當作朋友們一樣。", kBody,
      "第二卷 乙", kBody, "第三卷 丙", kBody},
     {6, 8},
     {}},
    {"volumes numbered with 部 alone",
     {"書名", "第一部 甲", kBody, "第二部 乙", kBody, "第三部 丙", kBody},
     {4, 6},
     {}},
    {"parts alone",
     {"書名", "第一部分 甲", kBody, "第二部分 乙", kBody, "第三部份：丙", kBody},
     {4, 6},
     {}},
    {"sections joined to their parts, as sites join them",
     {"書名", "第一部分第1節 緣起", kBody, "第一部分第2節 經驗", kBody, "第二部分第3節 談起",
      kBody},
     {4, 6},
     {}},
};

// The 0-based offsets of a book's lines, from 1, in its encoding.
std::vector<int32_t> LineStarts(Encoding encoding, const std::vector<std::string>& lines,
                                const std::string& line_break) {
  std::vector<int32_t> starts = {0, 0};
  int32_t at = 0;
  for (const std::string& line : lines) {
    at += static_cast<int32_t>(In(encoding, line + line_break).size());
    starts.push_back(at);
  }
  return starts;
}

// A book of `lines` cut one chapter to a part, and the lines (from 1) the parts after the first
// begin at: -1 for a part that begins inside a line.
struct CutBook {
  Cuts cuts;
  std::vector<int> cut_lines;
};
CutBook CutLines(Encoding encoding, const std::vector<std::string>& lines,
                 const std::string& line_break) {
  std::string book;
  for (const std::string& line : lines) book += line + line_break;
  CutBook cut{Cut(encoding, book, CutRule::Kind::kChapters, 1), {}};
  const std::vector<int32_t> starts = LineStarts(encoding, lines, line_break);
  for (size_t i = 1; i < cut.cuts.parts.size(); ++i) {
    const auto line = std::find(starts.begin() + 1, starts.end(), cut.cuts.parts[i].from);
    cut.cut_lines.push_back(line == starts.end() ? -1 : static_cast<int>(line - starts.begin()));
  }
  return cut;
}

// Each shape is cut as written, and again with every paragraph made 24 (about 4 KiB of UTF-8 to
// a chapter, as books have them): the same decisions at the lines they map to.
TEST(CutByChaptersTest, BooksOfRealShapesAreCutAtTheirChaptersOnly) {
  for (const ShapeCase& shape : kShapeCases) {
    for (const int paragraph_lines : {1, kLongChapterParagraphs}) {
      // The book's lines, and where each line of the shape (from 1) went.
      std::vector<std::string> lines;
      std::vector<int> line_of = {0};
      for (const std::string& line : shape.lines) {
        line_of.push_back(static_cast<int>(lines.size()) + 1);
        lines.insert(lines.end(), line == kBody ? paragraph_lines : 1, line);
      }
      std::vector<int> expected_cuts;
      for (int line : shape.cut_lines) expected_cuts.push_back(line_of[line]);
      for (Encoding encoding : kEveryEncoding) {
        for (const std::string line_break : {"\r\n", "\n"}) {
          SCOPED_TRACE(std::string(shape.shape) + ", " + Codec::Of(encoding).name() +
                       (line_break.size() == 2 ? ", CRLF" : ", LF") +
                       (paragraph_lines > 1 ? ", long chapters" : ""));
          const CutBook cut = CutLines(encoding, lines, line_break);
          EXPECT_EQ(cut.cut_lines, expected_cuts);
          const ChapterReport& report = cut.cuts.ended.chapters;
          ASSERT_EQ(report.contents.size(), shape.contents.size());
          for (size_t i = 0; i < shape.contents.size(); ++i) {
            EXPECT_EQ(report.contents[i].first_line, line_of[shape.contents[i].first_line]);
            EXPECT_EQ(report.contents[i].last_line, line_of[shape.contents[i].last_line]);
            EXPECT_EQ(report.contents[i].entries, shape.contents[i].entries);
          }
          EXPECT_EQ(report.out_of_sequence, shape.out_of_sequence);
          EXPECT_EQ(report.repeated, shape.repeated);
          EXPECT_EQ(report.sentences, shape.sentences);
          EXPECT_EQ(report.sections, shape.sections);
          EXPECT_EQ(report.markers, shape.markers);
          EXPECT_EQ(report.volumes, shape.volumes);
          EXPECT_EQ(report.gaps, shape.gaps);
        }
      }
    }
  }
}

// A number in Chinese numerals, as a book writes its chapters (1 to 99).
std::string ChineseNumber(int number) {
  static const char* const kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (number < 10) return kDigits[number];
  return std::string(number >= 20 ? kDigits[number / 10] : "") + "十" + kDigits[number % 10];
}

// Books whose chapters are numbered without 第 (a heading shape of web novels, translations
// and many older books), ten chapters of about 4 KiB each: cut before every heading of the run
// and nowhere else, in every encoding; the same lines as a short numbered list are text.
TEST(CutByChaptersTest, ChaptersNumberedWithoutDiAreCutAtTheirRunOnly) {
  struct LooseBookCase {
    const char* shape;
    std::function<std::string(int chapter)> heading;
  };
  const LooseBookCase cases[] = {
      {"three digits and a title",
       [](int n) { return (n < 10 ? "00" : "0") + std::to_string(n) + " 巨硬的反義詞"; }},
      {"a number and 、", [](int n) { return std::to_string(n) + "、這個就是標題"; }},
      {"a number and a dot", [](int n) { return std::to_string(n) + ".變成蘑菇的公爵千金"; }},
      {"a number in brackets",
       [](int n) {
         std::string line = "(";  // built up: GCC 12 warns wrongly of "(" + std::to_string(n)
         line += std::to_string(n);
         return line + ")我奶常山趙子聾";
       }},
      {"a number and a colon, from 186",
       [](int n) { return std::to_string(185 + n) + "：上映（" + ChineseNumber(n) + "）"; }},
      {"a kind without 第", [](int n) { return ChineseNumber(20 + n) + "章 歸來"; }},
      {"Chinese numerals alone", [](int n) { return ChineseNumber(n); }},
      {"Chinese numerals and a title", [](int n) { return "　　" + ChineseNumber(n) + " 滅門"; }},
      {"a site's 正文 and a number", [](int n) { return "正文 " + std::to_string(n); }},
      {"Chinese numerals alone, centred",
       [](int n) {
         std::string line;
         for (int blank = 0; blank < 17; ++blank) line += "　";
         return line + ChineseNumber(n);
       }},
  };
  constexpr int kChapters = 10;
  for (const LooseBookCase& c : cases) {
    std::vector<std::string> lines = {"書名"};
    std::vector<int> heading_lines;
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
      lines.push_back(c.heading(chapter));
      heading_lines.push_back(static_cast<int>(lines.size()));
      lines.insert(lines.end(), kLongChapterParagraphs, kBody);
    }
    // The first part holds the book's start and its first chapter.
    const std::vector<int> cut_lines(heading_lines.begin() + 1, heading_lines.end());
    for (Encoding encoding : kEveryEncoding) {
      SCOPED_TRACE(std::string(c.shape) + ", " + Codec::Of(encoding).name());
      const CutBook cut = CutLines(encoding, lines, "\r\n");
      EXPECT_EQ(cut.cut_lines, cut_lines);
      EXPECT_EQ(cut.cuts.ended.chapters.loose_chapters, size_t{kChapters});
      EXPECT_EQ(cut.cuts.ended.chapters.first_loose,
                c.heading(1).substr(c.heading(1).find_first_not_of("　")));
    }
  }
  // Numbers that begin again in each volume, or go on through the book; a volume line (卷, the
  // kind that heads a book's chapters when none is numbered with 第, or 部) goes with the
  // chapter after it, and is no chapter of its own.
  struct VolumeCase {
    const char* first;
    const char* second;
    bool blank_after_volume;
    bool numbers_go_on;
    const char* after_number;
  };
  for (const VolumeCase& c : {VolumeCase{"第一部 春", "第二部 秋", true, false, ""},
                              VolumeCase{"第一卷 風起", "第二卷 雲湧", false, false, "、標題"},
                              VolumeCase{"第一卷 風起", "第二卷 雲湧", true, true, " 標題"}}) {
    std::vector<std::string> volumes = {"書名"};
    std::vector<int> volume_cuts;
    int number = 0;
    for (const char* volume : {c.first, c.second}) {
      volumes.push_back(volume);
      const int volume_line = static_cast<int>(volumes.size());
      if (c.blank_after_volume) volumes.push_back("");
      if (!c.numbers_go_on) number = 0;
      for (int chapter = 1; chapter <= 5; ++chapter) {
        volumes.push_back(std::to_string(++number) + c.after_number);
        volume_cuts.push_back(chapter == 1 ? volume_line : static_cast<int>(volumes.size()));
        volumes.insert(volumes.end(), kLongChapterParagraphs, kBody);
      }
    }
    volume_cuts.erase(volume_cuts.begin());
    for (Encoding encoding : kEveryEncoding) {
      SCOPED_TRACE(std::string(c.first) + ", " + Codec::Of(encoding).name());
      const CutBook cut = CutLines(encoding, volumes, "\n");
      EXPECT_EQ(cut.cut_lines, volume_cuts);
      EXPECT_EQ(cut.cuts.ended.chapters.loose_chapters, 10u);
      EXPECT_EQ(cut.cuts.ended.chapters.volumes, 2u);  // the preview lists them
    }
  }
  // Volumes and no run numbered without 第: the volumes are the chapters.
  std::vector<std::string> only_volumes = {"書名"};
  for (int volume = 1; volume <= 3; ++volume) {
    only_volumes.push_back("第" + ChineseNumber(volume) + "卷");
    only_volumes.insert(only_volumes.end(), kLongChapterParagraphs, kBody);
  }
  EXPECT_EQ(
      CutLines(Encoding::kGbk, only_volumes, "\n").cut_lines,
      (std::vector<int>{2 + kLongChapterParagraphs + 1, 2 + 2 * (kLongChapterParagraphs + 1)}));

  // A numbered list in a book without headings, and the same list in every chapter of a book
  // whose chapters are numbered with 第: text.
  std::string list_book = "書名\r\n" + kBody + "\r\n1、甲\r\n2、乙\r\n3、丙\r\n" + kBody + "\r\n";
  for (Encoding encoding : kEveryEncoding) {
    EXPECT_TRUE(Cut(encoding, list_book, CutRule::Kind::kChapters, 1).ended.no_heading)
        << Codec::Of(encoding).name();
  }
  std::string chapters;
  for (int chapter = 1; chapter <= 5; ++chapter) {
    chapters += "第" + ChineseNumber(chapter) + "章\r\n";
    for (int item = 1; item <= 3; ++item) chapters += std::to_string(item) + "、" + kBody + "\r\n";
  }
  EXPECT_EQ(Cut(Encoding::kUtf8, chapters, CutRule::Kind::kChapters, 1).parts.size(), 5u);

  // Word headings are held for a book numbered without 第 up to 64 of them; past that the book
  // is taken for one whose chapters are words, and its numbered lines stay text.
  for (const int words : {64, 65}) {
    std::vector<std::string> book = {"書名"};
    for (int word = 1; word <= words; ++word) {
      book.insert(book.end(), {"番外" + ChineseNumber(word), kBody});
    }
    for (int chapter = 1; chapter <= 3; ++chapter) {
      book.push_back(std::to_string(chapter) + "、標題");
      book.insert(book.end(), 4, kBody);
    }
    const CutBook cut = CutLines(Encoding::kUtf8, book, "\n");
    EXPECT_EQ(cut.cuts.ended.chapters.loose_chapters, words == 64 ? 3u : 0u) << words;
    EXPECT_EQ(cut.cut_lines.size(), static_cast<size_t>(words == 64 ? 66 : 64)) << words;
  }
}

// Which numbered lines make chapters: a shape's run through the book, not a list.
TEST(LooseHeadingsTest, ARunOfTheSameShapeThroughTheBookMakesTheChapters) {
  const LooseShape dot{LooseShape::Numerals::kDigits, LooseShape::After::kDot};
  const LooseShape alone{LooseShape::Numerals::kDigits, LooseShape::After::kNothing};
  const LooseShape comma{LooseShape::Numerals::kChinese, LooseShape::After::kComma};
  const LooseShape chinese_alone{LooseShape::Numerals::kChinese, LooseShape::After::kNothing};
  struct Numbered {
    LooseShape shape;
    int64_t number;
  };
  const struct {
    const char* what;
    std::vector<Numbered> lines;  // one every 1000 bytes
    int64_t spacing;
    std::vector<size_t> taken;
  } cases[] = {
      {"a run", {{dot, 1}, {dot, 2}, {dot, 3}}, 1000, {0, 1, 2}},
      {"too few", {{dot, 1}, {dot, 2}}, 1000, {}},
      {"a list: lines too close", {{dot, 1}, {dot, 2}, {dot, 3}}, 511, {}},
      {"far enough", {{dot, 1}, {dot, 2}, {dot, 3}}, 512, {0, 1, 2}},
      {"a number missing, and a heading shown twice",
       {{dot, 1}, {dot, 2}, {dot, 2}, {dot, 4}, {dot, 5}},
       1000,
       {0, 1, 3, 4}},
      {"numbers missing, up to nine",
       {{dot, 1}, {dot, 2}, {dot, 12}, {dot, 13}},
       1000,
       {0, 1, 2, 3}},
      {"ten missing: text", {{dot, 1}, {dot, 2}, {dot, 13}, {dot, 3}}, 1000, {0, 1, 3}},
      {"restarts every third",
       {{dot, 1}, {dot, 2}, {dot, 3}, {dot, 1}, {dot, 2}, {dot, 3}},
       1000,
       {0, 1, 2, 3, 4, 5}},
      {"restarts too often",
       {{dot, 1}, {dot, 2}, {dot, 1}, {dot, 2}, {dot, 1}, {dot, 2}},
       1000,
       {}},
      {"one left out for every two taken",
       {{dot, 1}, {dot, 2}, {dot, 19}, {dot, 3}, {dot, 20}, {dot, 4}},
       1000,
       {0, 1, 3, 5}},
      {"one more left out",
       {{dot, 1}, {dot, 2}, {dot, 19}, {dot, 3}, {dot, 20}, {dot, 4}, {dot, 30}},
       1000,
       {}},
      {"too much left out",
       {{dot, 1}, {dot, 19}, {dot, 2}, {dot, 20}, {dot, 3}, {dot, 30}, {dot, 40}},
       1000,
       {}},
      {"titles before numbers alone, though fewer and later",
       {{alone, 1},
        {comma, 1},
        {alone, 2},
        {alone, 3},
        {comma, 2},
        {alone, 4},
        {alone, 5},
        {comma, 3},
        {alone, 6}},
       1000,
       {1, 4, 7}},
      {"of two untitled, the longer run",
       {{alone, 1},
        {chinese_alone, 1},
        {alone, 2},
        {chinese_alone, 2},
        {alone, 3},
        {alone, 4},
        {chinese_alone, 3}},
       1000,
       {0, 2, 4, 5}},
  };
  for (const auto& c : cases) {
    std::vector<LooseLine> lines;
    for (const Numbered& line : c.lines) {
      lines.push_back({static_cast<int64_t>(lines.size()) * c.spacing, {line.shape, line.number}});
    }
    EXPECT_EQ(LooseSeries(lines), c.taken) << c.what;
  }
}

// What reads as a heading numbered without 第, and what is text.
TEST(LooseHeadingsTest, ReadsTheShapesAndLeavesSentencesAndNumbers) {
  using After = LooseShape::After;
  const struct {
    const char32_t* line;
    std::optional<After> after;
    int64_t number;
  } cases[] = {
      {U"001 巨硬的反义词", After::kBlank, 1},
      {U"1、这个就是标题", After::kComma, 1},
      {U"1.变成蘑菇的公爵千金", After::kDot, 1},
      {U"１．婆罗门之子", After::kDot, 1},
      {U"(10)我奶常山赵子聋", After::kBrackets, 10},
      {U"（三）", After::kBrackets, 3},
      {U"186：上映（一）", After::kColon, 186},
      {U"三十章 归来", After::kKind, 30},
      {U"　　二十一　", After::kNothing, 21},
      {U"01 ", After::kNothing, 1},
      {U"　　　　四", After::kNothing, 4},
      {U"1234 年", After::kBlank, 1234},
      {U"一千二百三十", After::kNothing, 1230},
      {U"正文 12", After::kNothing, 12},
      {U"正文　三 归来", After::kBlank, 3},
      {U"正文12", std::nullopt, 0},           // 正文 is a word before a blank
      {U"一千二百三十四", std::nullopt, 0},   // seven numerals
      {U"1.5 公斤", std::nullopt, 0},         // a number
      {U"三十章节", std::nullopt, 0},         // a word after the kind
      {U"1、坐在镜子前。", std::nullopt, 0},  // a sentence
      {U"十分", std::nullopt, 0},             // a word
      {U"12345 号", std::nullopt, 0},         // too many digits
      {U"　　　　　一", std::nullopt, 0},     // five blanks
      {U"1、一二三四五六七八九十一二三四五六七八九十一二三四五六", std::nullopt, 0},  // 26
      {U"1、一二三四五六七八九十一二三四五六七八九十一二三四五", After::kComma, 1},   // 25
  };
  // The line's characters, blanks between the number and its title included.
  EXPECT_TRUE(ReadLoose(U"1" + std::u32string(31, U' ') + U"甲").has_value());
  EXPECT_FALSE(ReadLoose(U"1" + std::u32string(32, U' ') + U"甲").has_value());
  for (const auto& c : cases) {
    const std::optional<LooseHeading> read = ReadLoose(c.line);
    ASSERT_EQ(read.has_value(), c.after.has_value()) << EncodeUtf8(c.line);
    if (!read) continue;
    EXPECT_EQ(read->shape.after, *c.after) << EncodeUtf8(c.line);
    EXPECT_EQ(read->number, c.number) << EncodeUtf8(c.line);
  }
}

// A rule of the user's own, the same in every encoding: each line it is found in (at most 60
// characters, its blanks aside) begins a chapter, in sequence or not; a line it cannot decide
// stops the cut.
TEST(CutByChaptersTest, AUsersRuleMakesEveryLineItIsFoundInAHeading) {
  PatternProblem problem;
  // 61 characters; 64 with four blanks before 60; 65 with five.
  const std::string long_line = "卷" + std::string(60, 'x');
  const std::string indented = "　　　　卷" + std::string(59, 'x');
  const std::vector<std::string> lines = {"書名",     "卷一 甲", kBody,           "第1章",    kBody,
                                          "　　卷三", kBody,     long_line,       "【卷二】", kBody,
                                          indented,   kBody,     "　" + indented, kBody};
  const struct {
    const char* rule;
    std::vector<int> cut_lines;
  } cases[] = {
      {"^卷", {}},               // 卷一 begins the first part
      {"卷", {6, 9, 11}},        // not the lines of 61 and 65 characters
      {"^\\s*卷[一二三]", {6}},  // \\s is a full-width blank too
      {"^(書名|第1章)$", {4}},
      {"第\\d+章|【", {9}},
      {"^　　　?　?卷", {11}},  // told by the line's first bytes; 卷三 is the first chapter
      {"^😀", {}},               // a character Big5 and GBK cannot write
  };
  for (Encoding encoding : kEveryEncoding) {
    std::string book;
    for (const std::string& line : lines) book += line + "\r\n";
    const std::vector<int32_t> starts = LineStarts(encoding, lines, "\r\n");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(Codec::Of(encoding).name()) + ": " + c.rule);
      CutRule rule{CutRule::Kind::kChapters, 1};
      rule.headings = HeadingPattern::Compile(c.rule, &problem).value();
      std::vector<int> cut_lines;
      const std::string text = In(encoding, book);
      const RuleCuts cuts =
          CutByRule(SharedBytes::Copy(text), encoding, rule, [&](const RulePart& part) {
            if (part.from == 0) return;
            const auto line = std::find(starts.begin() + 1, starts.end(), part.from);
            cut_lines.push_back(static_cast<int>(line - starts.begin()));
          });
      EXPECT_EQ(cut_lines, c.cut_lines);
      EXPECT_EQ(cuts.heading_rule_failed_at, 0);
    }
  }
  CutRule rule{CutRule::Kind::kChapters, 1};
  rule.headings = HeadingPattern::Compile("(a+)+b", &problem).value();
  const RuleCuts cuts =
      CutByRule(SharedBytes::Copy("x\n" + std::string(40, 'a') + "\ny\n"), Encoding::kUtf8, rule,
                [](const RulePart&) { ADD_FAILURE() << "a part was cut"; });
  EXPECT_EQ(cuts.heading_rule_failed_at, 2);
}

// Where a heading rule cannot be read (the character at which the library stopped reading it),
// and why.
TEST(HeadingPatternTest, SaysWhereARuleIsWrong) {
  const struct {
    const char* rule;
    size_t character;
    const char* reason;
  } cases[] = {
      {"第(.+章", 6, "圆括号 ( ) 不成对"},       {"第.+章)", 5, "圆括号 ( ) 不成对"},
      {"[第", 3, "方括号 [ ] 不成对"},           {"*第", 1, "* + ? 或 { } 前没有可重复的内容"},
      {"第{2,1}", 5, "花括号 { } 中的次数无效"}, {"", 1, "规则为空"},
  };
  for (const auto& c : cases) {
    PatternProblem problem;
    EXPECT_FALSE(HeadingPattern::Compile(c.rule, &problem).has_value()) << c.rule;
    EXPECT_EQ(problem.character, c.character) << c.rule;
    EXPECT_EQ(problem.reason, c.reason) << c.rule;
  }
  PatternProblem problem;
  const std::optional<HeadingPattern> rule = HeadingPattern::Compile("^第.{1,3}章", &problem);
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(rule->FoundIn(U"第十二章 风起"), true);
  EXPECT_EQ(rule->FoundIn(U"他说第十二章"), false);
  EXPECT_EQ(rule->FoundIn(U"第𠀀章"), true);  // a character beyond the first 65536 is one
}

// The character every line a rule is found in holds, or begins with, where the rule says so
// plainly: a line without it is not decoded. Never where a line without it may match.
TEST(HeadingPatternTest, KnowsACharacterItsHeadingsHold) {
  const struct {
    const char* rule;
    std::optional<char32_t> leading;
    bool begins_line;
  } cases[] = {
      {"^第.+章", U'第', true},  {"^【卷", U'【', true},   {"^第+", U'第', true},
      {"^C", U'C', true},        {"第.+章", U'第', false}, {"^\\s*第.+章", U'第', false},
      {"^\\s+第", U'第', false}, {"^第?章", {}, false},    {"^第*章", {}, false},
      {"^第{0,1}章", {}, false}, {"^第|卷", {}, false},    {"第|^卷", {}, false},
      {"^(第|卷)", {}, false},   {"^\\s?第", {}, false},   {"^[第卷]", {}, false},
      {"^.第", {}, false},       {"^", {}, false},         {"\\d+章", {}, false},
  };
  for (const auto& c : cases) {
    PatternProblem problem;
    const std::optional<HeadingPattern> rule = HeadingPattern::Compile(c.rule, &problem);
    ASSERT_TRUE(rule.has_value()) << c.rule;
    EXPECT_EQ(rule->leading_character(), c.leading) << c.rule;
    EXPECT_EQ(rule->begins_line(), c.begins_line) << c.rule;
  }
}

// A kind is titled when 9 of 10 of its headings have a title: one untitled chapter among ten
// leaves the page markers beside them markers.
TEST(CutByChaptersTest, NineTitledChaptersInTenMakeTheOtherKindMarkers) {
  std::string book;
  for (int chapter = 1; chapter <= 10; ++chapter) {
    book += "第" + std::to_string(chapter) + "回" + (chapter == 5 ? "" : " 標題") + "\n" + kBody +
            "\n第" + std::to_string(chapter) + "節\n" + kBody + "\n";
  }
  const Cuts cuts = Cut(Encoding::kUtf8, book, CutRule::Kind::kChapters, 1);
  EXPECT_EQ(cuts.parts.size(), 10u);
  EXPECT_EQ(cuts.ended.chapters.markers, 10u);
}

// Past the first stretch of the book, where its prefix and numbering were decided: the prefix
// still tells the headings, and a volume's table of contents is still one.
TEST(CutByChaptersTest, DecisionsOfTheFirstStretchHoldForTheRest) {
  const std::string filler = std::string(100, 'x') + "\r\n";
  std::string book = "書名\r\n";
  for (int chapter = 1; chapter <= 100; ++chapter) {
    book += "正文 第" + std::to_string(chapter) + "章 標題\r\n";
    for (int line = 0; line < 120; ++line) book += filler;  // about 12 KiB a chapter
  }
  const size_t volume_at = book.size();
  book += "第二卷 下\r\n\r\n第101章 甲\r\n第102章 乙\r\n第103章 丙\r\n卷首語。\r\n";
  for (int chapter = 101; chapter <= 103; ++chapter) {
    book += "正文 第" + std::to_string(chapter) + "章 標題\r\n" + filler;
  }
  // Another prefix: a heading only as the next chapter.
  book += "他說 第12章 不是標題\r\n" + filler + "下卷 第104章 標題\r\n" + filler;
  const Cuts cuts = Cut(Encoding::kGbk, book, CutRule::Kind::kChapters, 1);
  ASSERT_GT(book.size(), 1u << 20);
  ASSERT_EQ(cuts.parts.size(), 104u);
  EXPECT_EQ(cuts.parts[103].first_heading, "下卷 第104章 標題");
  EXPECT_EQ(cuts.parts[99].first_heading, "正文 第100章 標題");
  EXPECT_EQ(cuts.parts[100].from,
            static_cast<int32_t>(In(Encoding::kGbk, book.substr(0, volume_at)).size()));
  EXPECT_EQ(cuts.parts[102].first_heading, "正文 第103章 標題");
  EXPECT_EQ(cuts.ended.chapters.prefix, "正文");
  ASSERT_EQ(cuts.ended.chapters.contents.size(), 1u);
}

// Headings with nothing between them are held only so long: a run longer than any table of
// contents is cut as chapters, in order, wherever its bound falls.
TEST(CutByChaptersTest, ALongRunOfHeadingsIsCutAsChapters) {
  std::string book;
  for (int chapter = 1; chapter <= 12000; ++chapter) {
    book += "第" + std::to_string(chapter) + "章\n";
  }
  const Cuts cuts = Cut(Encoding::kUtf8, book, CutRule::Kind::kChapters, 100);
  ASSERT_EQ(cuts.parts.size(), 120u);
  for (size_t i = 0; i < cuts.parts.size(); ++i) {
    EXPECT_EQ(cuts.parts[i].first_heading, "第" + std::to_string(i * 100 + 1) + "章");
  }
}

// What the rule keeps while it reads is bounded whatever the book holds: a book of nothing but
// heading-like lines (each few a "table of contents" begun again) keeps only the first tables in
// its report, and a rule that makes too many parts stops reading once that is certain.
TEST(CutByChaptersTest, WhatTheRuleKeepsIsBoundedWhateverTheBook) {
  std::string same;
  for (int line = 0; line < 20000; ++line) same += "第一章\n";
  const RuleCuts repeated = Cut(Encoding::kUtf8, same, CutRule::Kind::kChapters, 1).ended;
  EXPECT_EQ(repeated.chapters.contents.size(), ChapterReport::kFirstContentsKept);
  EXPECT_GT(repeated.chapters.contents_found, 5000u);

  // Past the first few thousand headings, which decide the book's prefixes and numbering.
  std::string numbered;
  for (int chapter = 1; chapter <= 10000; ++chapter) {
    numbered += "第" + std::to_string(chapter) + "章\n" + std::string(100, 'a') + "\n";
  }
  for (const CutRule& rule :
       {CutRule{CutRule::Kind::kChapters, 2}, CutRule{CutRule::Kind::kSize, 8}}) {
    size_t seen = 0;
    size_t found = 0;
    const RuleCuts cuts = CutByRule(
        SharedBytes::Copy(numbered), Encoding::kUtf8, rule, [&found](const RulePart&) { ++found; },
        [&seen](const char*, size_t size) {
          seen += size;
          return true;
        },
        100, {.rule_block = 1024});
    EXPECT_TRUE(cuts.too_many);
    EXPECT_EQ(cuts.parts, 101u);
    EXPECT_LE(found, 101u);
    EXPECT_LT(seen, numbered.size() / 2);  // by size, nothing is shown to `seen` at all
  }
  // Exactly the most: not too many.
  const RuleCuts most = CutByRule(
      SharedBytes::Copy(numbered), Encoding::kUtf8, {CutRule::Kind::kChapters, 100},
      [](const RulePart&) {}, {}, 100);
  EXPECT_FALSE(most.too_many);
  EXPECT_EQ(most.parts, 100u);
}

}  // namespace
}  // namespace quorvella
