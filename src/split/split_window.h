#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "split/book_encoding.h"
#include "split/rule_plan.h"
#include "split/split_preview.h"
#include "values/text.h"

namespace quorvella {

// The boxes of the main window that the split job reads.
enum class Box {
  编辑框1,  // the book's path; the job writes the book's folder back into it
  编辑框2,  // how many parts, as the user typed it
  编辑框3,  // the line break to cut at
};

// What the split job needs of the window it runs for. The desktop window binds these to its
// controls, the message box and the file manager; the command-line tool to its arguments and
// the terminal.
class SplitWindow {
 public:
  virtual ~SplitWindow() = default;
  virtual Text Read(Box box) = 0;
  virtual void WriteBookPath(const Text& text) = 0;
  // Shows `message` under `title`; `flags` choose buttons and icon as a message box's do.
  virtual int32_t InfoBox(const Text& message, int32_t flags, const Text& title) = 0;
  // Operation 4 opens `target` (a folder) the way the desktop opens it.
  virtual void ShellOpen(int32_t operation, const Text& target) = 0;
  // How many names of failed parts a message lists before it gives only their total: a
  // message box must fit on the screen, a terminal takes them all.
  virtual size_t MostListedNames() const { return 20; }
  // The encoding the user chose for the book; nothing when the book's own bytes decide, as
  // they always do in the window.
  virtual std::optional<Encoding> ChosenEncoding() const { return std::nullopt; }
  // How the user chose to cut the book instead of into the count of 编辑框2 (by size, by
  // chapters); nothing in the window, which always cuts into a count.
  virtual std::optional<CutRule> ChosenRule() const { return std::nullopt; }
  // Whether the job only shows what it would write: it then writes, opens and changes nothing
  // and hands that to ShowPreview, once the book has passed every check a split makes.
  virtual bool PreviewOnly() const { return false; }
  virtual void ShowPreview(const SplitPreview&) {}
};

}  // namespace quorvella
