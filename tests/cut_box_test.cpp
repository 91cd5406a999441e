#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "app/cut_box.h"
#include "app/window_messages.h"
#include "split/job/result_messages.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

// What the count box asks for, typed as a user types it (in the system's code page).
TEST(CutBoxTest, CountsRulesAndWhatIsNeither) {
  const struct {
    const char* typed;
    bool rule;
    CutRule::Kind kind;
    int64_t amount;
  } cases[] = {
      {"每10章", true, CutRule::Kind::kChapters, 10},
      {" 每 ３ 回　", true, CutRule::Kind::kChapters, 3},
      {"每1节", true, CutRule::Kind::kChapters, 1},
      {"每10節", true, CutRule::Kind::kChapters, 10},
      {"每10话", true, CutRule::Kind::kChapters, 10},
      {"每10話", true, CutRule::Kind::kChapters, 10},
      {"每2集", true, CutRule::Kind::kChapters, 2},
      {"每3篇", true, CutRule::Kind::kChapters, 3},
      {"每4幕", true, CutRule::Kind::kChapters, 4},
      {"每2M", true, CutRule::Kind::kSize, 2 << 20},
      {"每500k", true, CutRule::Kind::kSize, 500 << 10},
      {"每２MB", true, CutRule::Kind::kSize, 2000000},
      {"每3ＭＢ", true, CutRule::Kind::kSize, 3000000},
      {"每４ｋ", true, CutRule::Kind::kSize, 4 << 10},
      {"每2MiB", true, CutRule::Kind::kSize, 2 << 20},
      {"每１０２４", true, CutRule::Kind::kSize, 1024},
      // A size of whole chapters; a plain number before 章 stays a count of chapters.
      {"每2M章", true, CutRule::Kind::kWholeChapters, 2 << 20},
      {"每 500K 回", true, CutRule::Kind::kWholeChapters, 500 << 10},
      {"每２ＭＢ节", true, CutRule::Kind::kWholeChapters, 2000000},
      // A count, as it always was: the engine reads it, and keeps it in the last part's name.
      {"5", false, {}, 0},
      {" 3", false, {}, 0},
      {"３", false, {}, 0},
      {"3abc", false, {}, 0},
      // 每 and no rule: a count the engine refuses, as it refuses any other.
      {"每1.5MB", false, {}, 0},
      {"每0章", false, {}, 0},
      {"每0M章", false, {}, 0},
      {"每1.5M章", false, {}, 0},
      {"每章", false, {}, 0},
      {"每10页", false, {}, 0},
      {"每", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const Text typed = FromUtf8(c.typed).value();
    const Cut cut = CutOfBox(typed);
    if (!c.rule) {
      ASSERT_TRUE(std::holds_alternative<CountCut>(cut));
      EXPECT_EQ(std::get<CountCut>(cut).as_typed.str(), typed.str());
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<CutRule>(cut));
    EXPECT_EQ(std::get<CutRule>(cut).kind, c.kind);
    EXPECT_EQ(std::get<CutRule>(cut).amount, c.amount);
  }
}

// A rule typed wrong is said as a rule, in the window's words; a rule or a count has no problem
// here (the count's is the job's to say).
TEST(CutBoxTest, WhatIsWrongWithARuleIsSaidAsARule) {
  const struct {
    const char* typed;
    const char* problem;  // how the message begins; nothing for none
  } cases[] = {
      {"每0章", "无效的章数“0”"},
      {"每-1章", "无效的章数“-1”"},
      {"每1.5MB", "无效的大小“1.5MB”"},
      {"每2X", "无效的大小“2X”"},
      {"每", "“每”后面要写章数或大小"},
      {"每10章", nullptr},
      {"每2M", nullptr},
      {"每2M章", nullptr},
      {"0", nullptr},
      {"abc", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<Text> problem = RuleProblemOfBox(FromUtf8(c.typed).value());
    if (!c.problem) {
      EXPECT_FALSE(problem);
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(ToUtf8(*problem).value().rfind(c.problem, 0), 0u) << ToUtf8(*problem).value();
  }
}

// The window names its own ways of cutting where the command line names its options.
TEST(WindowMessagesTest, NoChapterSuggestsTheWindowsWays) {
  SplitResult result;
  result.kind = SplitResult::Kind::kRefused;
  result.refused.reason = Refusal::kNoChapter;
  EXPECT_EQ(ToUtf8(WindowMessage(result, 20)).value(),
            "书中没有找到章节标题，无法按章节分割！请改用 每2M 或份数分割。");
  result.refused.reason = Refusal::kTooManyParts;
  EXPECT_EQ(WindowMessage(result, 20), ResultMessage(result, 20));
}

}  // namespace
}  // namespace quorvella
