#include "app/split_book.h"

#include <functional>
#include <string_view>
#include <variant>

#include "app/cut_box.h"
#include "app/end_program.h"
#include "app/loaded_windows.h"
#include "app/preview_table.h"
#include "app/property_numbers.h"
#include "app/toolkit.h"
#include "split/messages.h"
#include "split/result_messages.h"
#include "split/split_job.h"
#include "values/pasted_path.h"

namespace quorvella {
namespace {

constexpr std::string_view kWindow = "MainWindow";
// A message box must fit on the screen: past this many failed parts, only their total.
constexpr size_t kMostListedNames = 20;
constexpr int32_t kOpenOperation = 4;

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

void SplitAsAsked(const SplitRequest& request) {
  if (std::holds_alternative<CutRule>(request.cut)) {
    const SplitResult previewed = Aside([&] { return Preview(request); });
    if (!WindowStillOpen()) return;
    if (previewed.kind != SplitResult::Kind::kPreviewed) {
      ShowProblem(previewed);
      return;
    }
    if (!CurrentToolkit()->ShowSplitPreview(PreviewTableOf(previewed))) return;
  }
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
