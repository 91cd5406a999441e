#include "app/split_book.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/cut_box.h"
#include "app/end_program.h"
#include "app/loaded_windows.h"
#include "app/preview_table.h"
#include "app/property_numbers.h"
#include "app/toolkit.h"
#include "split/chapters/heading_pattern.h"
#include "split/job/messages.h"
#include "split/job/result_messages.h"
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
SplitResult Aside(const std::function<SplitResult()>& work) {
  SplitResult result;
  CurrentToolkit()->RunAside([&] { result = work(); });
  return result;
}

// Whether the window is still there to show what came of the work (it may have been closed
// meanwhile: the work was finished all the same).
bool WindowStillOpen() {
  const LoadedWindow* window = FindLoadedWindow(kWindow);
  return window && window->Exists() && window->window->Shown() && !ProgramEnding();
}

void ShowProblem(const SplitResult& result) {
  CurrentToolkit()->InfoBox(ResultMessage(result, kMostListedNames), 0, kErrorTitle);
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
    return ResultMessage(previewed, kMostListedNames);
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

// Previews `request` (a split by a rule) until the user confirms the parts shown or gives up;
// by chapters, with the heading rule typed in the preview, remembered once confirmed; in the
// encoding chosen in it. True when the parts shown are to be written.
bool PreviewUntilConfirmed(SplitRequest& request) {
  CutRule& rule = std::get<CutRule>(request.cut);
  const bool by_chapters = rule.ByChapters();
  Text typed = by_chapters ? CurrentToolkit()->ReadSetting(kHeadingRuleSetting) : Text();
  size_t encoding = 0;  // the book's own
  PreviewTable table;
  for (;;) {
    Text problem;
    request.to = OutputEncodingAt(encoding);
    if (!by_chapters || TakeHeadingRule(typed, rule, &problem)) {
      const SplitResult previewed = Aside([&] { return Preview(request); });
      if (!WindowStillOpen()) return false;
      if (previewed.kind == SplitResult::Kind::kPreviewed) {
        table = PreviewTableOf(previewed);
      } else if (previewed.kind == SplitResult::Kind::kRefused &&
                 PreviewMayAnswer(previewed.refused.reason, by_chapters)) {
        problem = PreviewProblemNote(previewed);
      } else {
        ShowProblem(previewed);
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

void SplitAsAsked(SplitRequest& request) {
  if (std::holds_alternative<CutRule>(request.cut) && !PreviewUntilConfirmed(request)) return;
  const SplitResult result = Aside([&] { return quorvella::Split(request); });
  if (!WindowStillOpen()) return;
  if (result.kind != SplitResult::Kind::kWritten) {
    ShowProblem(result);
    return;
  }
  CurrentToolkit()->ShellOpen(kOpenOperation, result.folder);
  WriteProperty(kWindow, "编辑框1", EditBox::kContent, result.folder);
}

}  // namespace

void SplitBook() {
  if (splitting) return;
  SplitRequest request;
  request.book = PastedPath(BoxText("编辑框1"));
  request.cut = CutOfBox(BoxText("编辑框2"));
  request.separator = BoxText("编辑框3");
  splitting = true;
  SplitAsAsked(request);
  splitting = false;
}

}  // namespace quorvella
