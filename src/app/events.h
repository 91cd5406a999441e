#pragma once

#include <string_view>
#include <vector>

#include "values/text.h"

namespace quorvella {

// Raises `event` of a control of MainWindow (or of the window itself): runs its handler from
// the event table, synchronously, on the main thread. Events without a handler do nothing.
void RaiseEvent(std::string_view control, std::string_view event);

// The handler of 按钮1 ("打开..."): lets the user pick the book and puts its path into 编辑框1.
void ChooseBook();

// Files or folders dropped on the window: a book is taken as if chosen with 按钮1, its path put
// into 编辑框1 and given to the dialog as the name it starts from; several books, or a
// folder's, are taken together (TakeBooks). A folder with no book leaves the box as it was.
void TakeDroppedBooks(const std::vector<Text>& paths);

}  // namespace quorvella
