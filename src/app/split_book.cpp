#include "app/split_book.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/chosen_books.h"
#include "app/cut_box.h"
#include "app/end_program.h"
#include "app/loaded_windows.h"
#include "app/many_books_summary.h"
#include "app/preview_table.h"
#include "app/property_numbers.h"
#include "app/toolkit.h"
#include "app/window_messages.h"
#include "split/chapters/heading_pattern.h"
#include "split/job/messages.h"
#include "split/job/split_job.h"
#include "values/code_page.h"
#include "values/pasted_path.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr std::string_view kWindow = "MainWindow";
// A message box must fit on the screen: past this many failed parts, only their total.
constexpr size_t kMostListedNames = 20;
constexpr int32_t kOpenOperation = 4;
// The heading rule last confirmed in the preview.
constexpr std::string_view kHeadingRuleSetting = "HeadingRule";

bool splitting = false;  // a split is under way: another click starts nothing

Text BoxText(std::string_view box) {
  return AsText(ReadProperty(kWindow, box, EditBox::kContent));
}

// `work` run aside while the window answers.
void Aside(const std::function<void()>& work) {
  CurrentToolkit()->RunAside(work);
}

// Whether the window is still there to show what came of the work (it may have been closed
// meanwhile: the work was finished all the same).
bool WindowStillOpen() {
  const LoadedWindow* window = FindLoadedWindow(kWindow);
  return window && window->Exists() && window->window->Shown() && !ProgramEnding();
}

void ShowProblem(const SplitResult& result) {
  CurrentToolkit()->InfoBox(WindowMessage(result, kMostListedNames), 0, kErrorTitle);
}

// Refusals a heading rule typed in the preview may answer, or (`by_chapters` or not) another
// encoding chosen in it: they are shown in it.
bool PreviewMayAnswer(Refusal reason, bool by_chapters) {
  if (reason == Refusal::kNotConvertible) return true;
  return by_chapters &&
         (reason == Refusal::kNoChapter || reason == Refusal::kNoRuleHeading ||
          reason == Refusal::kHeadingRuleTooComplex || reason == Refusal::kTooManyParts);
}

// Why the preview shows no parts, in the words of the window.
Text PreviewProblemNote(const SplitResult& previewed) {
  if (previewed.refused.reason != Refusal::kNoChapter) {
    return WindowMessage(previewed, kMostListedNames);
  }
  return FromUtf8Shown(
      "书中没有找到章节标题。可以在下面写一条标题规则（正则表达式）后按“重新预览”，"
      "或改用 每2M 或份数分割。");
}

// The rule typed in the preview's box, compiled into `rule`; false, with `*problem` said, when
// it is no regular expression. An empty box is the automatic choice.
bool TakeHeadingRule(const Text& typed, CutRule& rule, Text* problem) {
  rule.headings = HeadingPattern();
  if (TextLen(typed) == 0) return true;
  const std::optional<std::string> utf8 = ToUtf8(typed);
  PatternProblem found{1, kRuleNotText};
  const std::optional<HeadingPattern> compiled =
      utf8 ? HeadingPattern::Compile(*utf8, &found) : std::nullopt;
  if (!compiled) {
    *problem = FromUtf8Shown(PatternProblemMessage(utf8.value_or("?"), found));
    return false;
  }
  rule.headings = *compiled;
  return true;
}

// Previews `requests` (one book, or several, split by one rule) until the user confirms the
// parts shown or gives up; by chapters, with the heading rule typed in the preview, remembered
// once confirmed; in the encoding chosen in it. Several books show their parts in one table, and
// why a book has none under it. True when the parts shown are to be written.
bool PreviewUntilConfirmed(std::vector<SplitRequest>& requests) {
  const CutRule asked = std::get<CutRule>(requests.front().cut);
  const bool by_chapters = asked.ByChapters();
  Text typed = by_chapters ? CurrentToolkit()->ReadSetting(kHeadingRuleSetting) : Text();
  size_t encoding = 0;  // the book's own
  PreviewTable table;
  for (;;) {
    Text problem;
    CutRule rule = asked;
    if (!by_chapters || TakeHeadingRule(typed, rule, &problem)) {
      for (SplitRequest& request : requests) {
        request.cut = rule;
        request.to = OutputEncodingAt(encoding);
      }
      std::vector<SplitResult> previewed;
      Aside([&] {
        for (const SplitRequest& request : requests) previewed.push_back(Preview(request));
      });
      if (!WindowStillOpen()) return false;
      const SplitResult& first = previewed.front();
      if (previewed.size() > 1) {
        table = PreviewTableOfMany(previewed);
        if (table.rows.empty()) problem = table.notes.empty() ? Text() : table.notes.front();
      } else if (first.kind == SplitResult::Kind::kPreviewed) {
        table = PreviewTableOf(first);
      } else if (first.kind == SplitResult::Kind::kRefused &&
                 PreviewMayAnswer(first.refused.reason, by_chapters)) {
        problem = PreviewProblemNote(first);
      } else {
        ShowProblem(first);
        return false;
      }
    }
    const bool shows_parts = TextLen(problem) == 0;
    if (!shows_parts) {
      // What an earlier rule found is not what this one would: only why it found nothing.
      table.rows.clear();
      table.by_chapters = by_chapters;
      table.notes = {problem};
      table.encodings = OutputEncodingChoices();
    }
    table.heading_rule = typed;
    table.encoding = encoding;
    const PreviewAnswer answer = CurrentToolkit()->ShowSplitPreview(table);
    if (answer.choice == PreviewAnswer::Choice::kCancel || !WindowStillOpen()) return false;
    // 确定 writes what is shown; a rule or an encoding changed since, or a rule that found
    // nothing, is previewed.
    if (answer.choice == PreviewAnswer::Choice::kSplit && shows_parts &&
        answer.heading_rule == typed && answer.encoding == encoding) {
      if (by_chapters) CurrentToolkit()->WriteSetting(kHeadingRuleSetting, typed);
      return true;
    }
    typed = answer.heading_rule;
    encoding = answer.encoding;
  }
}

// Splits the books of `requests` as asked, after a preview when by a rule. One book's problem
// is shown in the error box; several end in one box that says how many were split and why any
// was not. The folder of the (first) book split opens, and 编辑框1 shows it.
void SplitAsAsked(std::vector<SplitRequest>& requests) {
  if (std::holds_alternative<CutRule>(requests.front().cut) && !PreviewUntilConfirmed(requests)) {
    return;
  }
  std::vector<SplitResult> results;
  Aside([&] {
    for (const SplitRequest& request : requests) results.push_back(quorvella::Split(request));
  });
  if (!WindowStillOpen()) return;
  if (results.size() == 1 && results.front().kind != SplitResult::Kind::kWritten) {
    ShowProblem(results.front());
    return;
  }
  if (results.size() > 1) CurrentToolkit()->InfoBox(ManyBooksSummary(results), 0, SummaryTitle());
  for (const SplitResult& result : results) {
    if (result.kind != SplitResult::Kind::kWritten) continue;
    CurrentToolkit()->ShellOpen(kOpenOperation, result.folder);
    WriteProperty(kWindow, "编辑框1", EditBox::kContent, result.folder);
    break;
  }
}

}  // namespace

void SplitBook() {
  if (splitting) return;
  // A rule typed wrong is said as a rule, not as a count.
  if (const std::optional<Text> problem = RuleProblemOfBox(BoxText("编辑框2"))) {
    CurrentToolkit()->InfoBox(*problem, 0, kErrorTitle);
    return;
  }
  // One cut for every book the book box names.
  std::vector<SplitRequest> requests;
  for (const Text& book : BooksOfBox(BoxText("编辑框1"))) {
    SplitRequest& request = requests.emplace_back();
    request.book = book;
    request.cut = CutOfBox(BoxText("编辑框2"));
    request.separator = BoxText("编辑框3");
  }
  splitting = true;
  SplitAsAsked(requests);
  splitting = false;
}

}  // namespace quorvella
