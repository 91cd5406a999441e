/*
 * Takes a path's file name from after its last folder separator, and adds a separator to a folder
 * only when it does not already end in one.
 */
#include "values/file_names.h"

#include "values/text_operations.h"

namespace quorvella {

Text FileNameOf(const Text& path) {
  return TextRight(path, TextLen(path) - TextFindLast(path, FolderSeparator()));
}

Text WithFolderSeparator(const Text& folder) {
  if (TextFindLast(folder, FolderSeparator()) == TextLen(folder)) return folder;
  return TextJoin({folder, FolderSeparator()});
}

}  // namespace quorvella
