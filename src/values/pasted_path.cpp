#include "values/pasted_path.h"

#include "values/code_page.h"
#include "values/text_operations.h"

namespace quorvella {

Text PastedPath(const Text& typed) {
  const int32_t length = TextLen(typed);
  const Text quote = Utf8Text("\"");
  if (length >= 2 && TextCompare(TextLeft(typed, 1), quote) == 0 &&
      TextCompare(TextRight(typed, 1), quote) == 0) {
    return TextMid(typed, 2, length - 2);
  }
  return typed;
}

}  // namespace quorvella
