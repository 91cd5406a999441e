#include "values/file_names.h"

#include "values/text_operations.h"

namespace quorvella {

const Text& FolderSeparator() {
  static const Text separator = "/"_text;
  return separator;
}

bool BreaksAFileName(const Text& name_part) {
  // "/" is ASCII and never the second byte of a character: a byte search is exact.
  return name_part.view().find('/') != std::string_view::npos;
}

}  // namespace quorvella
