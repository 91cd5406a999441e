#pragma once

#include <vector>

#include "values/text.h"

namespace quorvella {

// Books given to the window at once: dropped together (a folder gives its books). One is
// shown in 编辑框1 as its path, as ever; several as "3 本书：三国演义.txt、红楼梦.txt、…", and
// are split together.
void TakeBooks(const std::vector<Text>& paths);

// The books 编辑框1 names when 确定 is pressed: those taken together while it still shows
// them, else the one typed there.
std::vector<Text> BooksOfBox(const Text& typed);

}  // namespace quorvella
