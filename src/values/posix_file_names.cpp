#include <limits.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "values/code_page.h"
#include "values/file_names.h"

namespace quorvella {

const Text& FolderSeparator() {
  static const Text separator = "/"_text;
  return separator;
}

NameProblem FileNameProblem(const Text& folder, const Text& file_name) {
  // "/" is ASCII and never the second byte of a character: a byte search is exact.
  if (file_name.view().find('/') != std::string_view::npos) return NameProblem::kForbiddenCharacter;
  const std::optional<std::string> name = ToLocale(file_name);
  const std::optional<std::string> native_folder = ToLocale(folder);
  if (!name || !native_folder) return NameProblem::kForbiddenCharacter;  // no form in the locale
  const long most_name =
      pathconf(native_folder->empty() ? "." : native_folder->c_str(), _PC_NAME_MAX);
  if (most_name > 0 && name->size() > static_cast<size_t>(most_name)) {
    return NameProblem::kNameTooLong;
  }
  if (native_folder->size() + name->size() >= PATH_MAX) return NameProblem::kPathTooLong;
  return NameProblem::kNone;
}

}  // namespace quorvella
