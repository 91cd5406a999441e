/*
 * Fills a preview's `replaced` and `remaining` lists from the file system. Each planned part name
 * that already exists goes to `replaced`. Then the stem's folder is listed, and each file named as
 * the stem, digits and .txt (extension in any case) that no planned part takes goes to
 * `remaining`.
 */
#include "split/job/preview_names.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "values/file_names.h"
#include "values/files.h"
#include "values/text_operations.h"

namespace quorvella {

void NoteExistingFiles(SplitPreview& preview, const Text& stem) {
  std::set<std::string_view> parts;
  for (const PreviewPart& part : preview.parts) {
    if (NameExists(part.name)) preview.replaced.push_back(part.name);
    parts.insert(part.name.view());
  }
  const int32_t slash = TextFindLast(stem, FolderSeparator());
  const Text folder = TextLeft(stem, slash);
  const std::string_view stem_name = stem.view().substr(static_cast<size_t>(slash));
  int unnamed = 0;
  const std::optional<std::vector<Text>> names =
      FileNamesIn(slash > 0 ? folder : Text::Copy("."), &unnamed);
  if (!names) return;
  for (const Text& name : *names) {
    const std::string_view view = name.view();
    // Example: stem name "novel" takes "novel12.txt" (number "12") but skips "novel.txt" (too
    // short), "novelA.txt" and "novel-2.txt" (not all digits).
    if (!view.starts_with(stem_name) || view.size() <= stem_name.size() + 4) continue;
    std::string end(view.substr(view.size() - 4));
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string_view number =
        view.substr(stem_name.size(), view.size() - 4 - stem_name.size());
    if (end != ".txt" || number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    // Joined to the folder in the same way as the stem, so it can be looked up among the part
    // names collected above.
    const Text path = slash > 0 ? TextJoin({folder, name}) : name;
    if (!parts.count(path.view())) preview.remaining.push_back(path);
  }
}

}  // namespace quorvella
