#include <gtest/gtest.h>

#include <variant>

#include "app/cut_box.h"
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

}  // namespace
}  // namespace quorvella
