#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>

#include "values/file_names.h"
#include "values/wide_text.h"
#include "values/windows_long_paths.h"

namespace quorvella {
namespace {

// The characters no file name may hold, besides those below 0x20.
constexpr wchar_t kForbidden[] = L"<>:\"/\\|?*";
constexpr DWORD kUsualMostName = 255;

// CON, PRN, AUX, NUL, COM0-COM9 and LPT0-LPT9 (also with a superscript 1, 2 or 3), in any case,
// before the first dot and any spaces: such a name opens the device, not a file.
bool IsDeviceName(const std::wstring& name) {
  std::wstring base = name.substr(0, name.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  std::transform(base.begin(), base.end(), base.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
  if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) {
    return false;
  }
  const wchar_t last = base[3];
  return (last >= L'0' && last <= L'9') || last == L'\u00B9' || last == L'\u00B2' ||
         last == L'\u00B3';
}

// The longest name the volume that holds `folder` takes. The names of one split all lie in one
// folder: it is asked once (the split job runs on one thread).
DWORD MostNameIn(const std::wstring& folder) {
  static std::wstring asked;
  static DWORD most = kUsualMostName;
  if (folder == asked) return most;
  wchar_t root[MAX_PATH + 1];
  DWORD answer = 0;
  const bool known =
      GetVolumePathNameW(folder.c_str(), root, MAX_PATH + 1) &&
      GetVolumeInformationW(root, nullptr, 0, nullptr, &answer, nullptr, nullptr, 0) && answer > 0;
  asked = folder;
  most = known ? answer : kUsualMostName;
  return most;
}

}  // namespace

const Text& FolderSeparator() {
  static const Text separator = "\\"_text;
  return separator;
}

NameProblem FileNameProblem(const Text& folder, const Text& file_name) {
  const std::optional<std::wstring> name = ToWide(file_name);
  const std::optional<std::wstring> wide_folder = ToWide(folder);
  if (!name || !wide_folder) return NameProblem::kForbiddenCharacter;
  for (const wchar_t c : *name) {
    if (c < L' ' || std::wcschr(kForbidden, c)) return NameProblem::kForbiddenCharacter;
  }
  if (IsDeviceName(*name)) return NameProblem::kDeviceName;
  const std::optional<std::wstring> full = LongPath(*wide_folder + *name);
  if (!full) return NameProblem::kPathTooLong;
  if (name->size() > MostNameIn(wide_folder->empty() ? L"." : *wide_folder)) {
    return NameProblem::kNameTooLong;
  }
  return NameProblem::kNone;
}

}  // namespace quorvella
