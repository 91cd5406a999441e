#include "values/file_names.h"

namespace quorvella {

const Text& FolderSeparator() {
  static const Text separator = "\\"_text;
  return separator;
}

bool BreaksAFileName(const Text& name_part) {
  // Folder separators of either kind, and ":", which would name a stream of the file. They
  // are looked for character by character: a two-byte character's second byte may be 0x5C
  // ("\"), and is no separator.
  for (int32_t i = 0; i < name_part.size();) {
    const unsigned char byte = name_part[i];
    if (byte >= 0x80) {
      i += 2;
      continue;
    }
    if (byte == '\\' || byte == '/' || byte == ':') return true;
    ++i;
  }
  return false;
}

}  // namespace quorvella
