/*
 * Dispatches MainWindow events through a fixed table of control, event and handler. It also
 * implements the two ways of filling the path box 编辑框1: picking a file with the common dialog, and
 * taking dropped paths.
 */
#include "app/events.h"

#include <optional>

#include "app/chosen_books.h"
#include "app/common_dlg.h"
#include "app/loaded_windows.h"
#include "app/property_numbers.h"
#include "app/split_book.h"
#include "app/start_notice.h"
#include "app/toolkit.h"
#include "split/job/book_folder.h"
#include "values/files.h"

namespace quorvella {
namespace {

constexpr std::string_view kWindow = "MainWindow";

struct EventBinding {
  std::string_view control;
  std::string_view event;
  void (*handler)();
};

// The event table of MainWindow; no other event has a handler.
constexpr EventBinding kEventTable[] = {
    {"MainWindow", "Created", &StartNotice},
    {"按钮1", "Clicked", &ChooseBook},
    {"按钮2", "Clicked", &SplitBook},
};

}  // namespace

void RaiseEvent(std::string_view control, std::string_view event) {
  for (const EventBinding& binding : kEventTable) {
    // Every matching entry runs, in table order, and a pair that matches none does nothing.
    if (binding.control == control && binding.event == event) binding.handler();
  }
}

void ChooseBook() {
  if (auto* dialog = dynamic_cast<CommonDlgControl*>(FindControl(kWindow, "通用对话框1"))) {
    dialog->Show();  // what it answers does not matter: FileName says what to show
  }
  // Whatever the dialog answered, its FileName property is copied into 编辑框1.
  WriteProperty(kWindow, "编辑框1", EditBox::kContent,
                ReadProperty(kWindow, "通用对话框1", CommonDlg::kFileName));
}

void TakeDroppedBooks(const std::vector<Text>& paths) {
  std::vector<Text> books;
  for (const Text& path : paths) {
    // A path that is not a folder is taken as a book as it stands.
    if (!IsFolder(path)) {
      books.push_back(path);
      continue;
    }
    int skipped = 0;
    // A folder for which BooksInFolder returns nothing adds no books.
    if (const std::optional<std::vector<Text>> in_folder = BooksInFolder(path, &skipped)) {
      books.insert(books.end(), in_folder->begin(), in_folder->end());
    }
  }
  // TakeBooks gets the whole gathered list at once, and that list may be empty.
  TakeBooks(books);
}

}  // namespace quorvella
