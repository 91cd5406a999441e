#pragma once

namespace quorvella {

// The handler of 按钮2 ("确定"): splits the book named in 编辑框1 as 编辑框2 asks (a count,
// cut at the line break in 编辑框3; or 每10章, 每2M: by chapters or by size, after a preview
// the user confirms; by chapters the preview takes a heading rule, previews again with it, and
// the rule confirmed is kept for the next preview). The work runs aside while the window answers; a
// click meanwhile starts nothing. When the parts are written, the book's folder opens in the file
// manager and takes the book's place in 编辑框1; otherwise a message box says why, and 编辑框1
// stays as it was.
void SplitBook();

}  // namespace quorvella
