#pragma once

#include <string_view>

#include "values/text.h"

namespace quorvella {

// Raises `event` of a control of MainWindow (or of the window itself): runs its handler from
// the event table, synchronously, on the main thread. Events without a handler do nothing.
void RaiseEvent(std::string_view control, std::string_view event);

// The handler of 按钮1 ("打开..."): lets the user pick the book and puts its path into 编辑框1.
void ChooseBook();

// A book file dropped on the window: taken as if chosen with 按钮1, its path put into 编辑框1
// and given to the dialog as the name it starts from.
void TakeDroppedBook(const Text& path);

}  // namespace quorvella
