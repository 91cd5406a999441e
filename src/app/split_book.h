#pragma once

namespace quorvella {

// The handler of 按钮2 ("确定"): splits the book named in 编辑框1 into the count in 编辑框2 at the
// line break in 编辑框3. When the parts are written, the book's folder opens in the file
// manager and takes the book's place in 编辑框1; otherwise a message box says why, and 编辑框1
// stays as it was.
void SplitBook();

}  // namespace quorvella
