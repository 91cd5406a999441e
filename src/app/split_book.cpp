#include "app/split_book.h"

#include <string_view>

#include "app/loaded_windows.h"
#include "app/property_numbers.h"
#include "app/toolkit.h"
#include "split/messages.h"
#include "split/result_messages.h"
#include "split/split_job.h"

namespace quorvella {
namespace {

constexpr std::string_view kWindow = "MainWindow";
// A message box must fit on the screen: past this many failed parts, only their total.
constexpr size_t kMostListedNames = 20;
constexpr int32_t kOpenOperation = 4;

Text BoxText(std::string_view box) {
  return AsText(ReadProperty(kWindow, box, EditBox::kContent));
}

}  // namespace

void SplitBook() {
  SplitRequest request;
  request.book = BoxText("编辑框1");
  request.cut = CountCut{BoxText("编辑框2")};
  request.separator = BoxText("编辑框3");
  const SplitResult result = Split(request);
  if (result.kind != SplitResult::Kind::kWritten) {
    CurrentToolkit()->InfoBox(ResultMessage(result, kMostListedNames), 0, kErrorTitle);
    return;
  }
  CurrentToolkit()->ShellOpen(kOpenOperation, result.folder);
  WriteProperty(kWindow, "编辑框1", EditBox::kContent, result.folder);
}

}  // namespace quorvella
