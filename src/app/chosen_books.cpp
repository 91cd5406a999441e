/*
 * Remembers books handed to the main window together and maps 编辑框1's text back to them. TakeBooks
 * puts the first path in the dialog's file name, and either that path or a summary in the box.
 * BooksOfBox returns the remembered list only while the typed text still equals that summary, else
 * one pasted path.
 */
#include "app/chosen_books.h"

#include <string>

#include "app/loaded_windows.h"
#include "app/property_numbers.h"
#include "values/code_page.h"
#include "values/file_names.h"
#include "values/pasted_path.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr std::string_view kWindow = "MainWindow";
// Names shown in the box before "…".
constexpr size_t kNamesShown = 3;

// The books taken together, and what the box showed for them.
std::vector<Text> taken;
Text taken_shown;

// The text 编辑框1 shows for several books.
Text BooksShown(const std::vector<Text>& paths) {
  // Five paths a to e give "5 本书：a、b、c、…". Only the file names are shown.
  std::vector<Text> parts = {Utf8Text(std::to_string(paths.size()) + " 本书：")};
  for (size_t i = 0; i < paths.size() && i < kNamesShown; ++i) {
    if (i > 0) parts.push_back(Utf8Text("、"));
    parts.push_back(FileNameOf(paths[i]));
  }
  if (paths.size() > kNamesShown) parts.push_back(Utf8Text("、…"));
  Text shown;
  for (const Text& part : parts) shown = TextJoin({shown, part});
  return shown;
}

}  // namespace

void TakeBooks(const std::vector<Text>& paths) {
  if (paths.empty()) return;
  if (paths.size() == 1) {
    taken.clear();
    WriteProperty(kWindow, "通用对话框1", CommonDlg::kFileName, paths.front());
    WriteProperty(kWindow, "编辑框1", EditBox::kContent, paths.front());
    return;
  }
  taken = paths;
  taken_shown = BooksShown(paths);
  WriteProperty(kWindow, "通用对话框1", CommonDlg::kFileName, paths.front());
  WriteProperty(kWindow, "编辑框1", EditBox::kContent, taken_shown);
}

std::vector<Text> BooksOfBox(const Text& typed) {
  if (!taken.empty() && TextCompare(typed, taken_shown) == 0) return taken;
  return {PastedPath(typed)};
}

}  // namespace quorvella
