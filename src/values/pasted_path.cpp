#include "values/pasted_path.h"

#include "values/code_page.h"
#include "values/files.h"
#include "values/text_operations.h"

namespace quorvella {

Text PastedPath(const Text& typed) {
  // A name may hold quotes itself (on POSIX systems): one that is there is taken as it is.
  if (NameExists(typed)) return typed;
  Text trimmed = typed;
  while (TextLen(trimmed) > 0 && (TextCompare(TextRight(trimmed, 1), " "_text) == 0 ||
                                  TextCompare(TextRight(trimmed, 1), "\t"_text) == 0)) {
    trimmed = TextLeft(trimmed, TextLen(trimmed) - 1);
  }
  const int32_t length = TextLen(trimmed);
  const Text quote = "\""_text;
  if (length >= 2 && TextCompare(TextLeft(trimmed, 1), quote) == 0 &&
      TextCompare(TextRight(trimmed, 1), quote) == 0) {
    const Text unquoted = TextMid(trimmed, 2, length - 2);
    if (NameExists(unquoted)) return unquoted;
  }
  return typed;
}

}  // namespace quorvella
