#include "win32/common_dlg.h"

#include <commdlg.h>
#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/file_filter.h"
#include "values/text_operations.h"
#include "win32/win32_text.h"

namespace quorvella {
namespace {

// The folder of the last file a dialog was confirmed with, in this run.
std::wstring& LastFolder() {
  static std::wstring folder;
  return folder;
}

// Where a dialog given no folder starts: where the last one was confirmed, and at first in the
// user's Documents. Left to itself the dialog would start in the current folder, the program's
// own, and offer its read-me among the books.
std::wstring StartingFolder() {
  if (!LastFolder().empty()) return LastFolder();
  PWSTR documents = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents))) {
    folder = documents;
  }
  CoTaskMemFree(documents);
  return folder;
}

constexpr int32_t kMostFileNameBytes = 259;
constexpr DWORD kFileBufferSize = 260;
constexpr DWORD kTitleBufferSize = 64;
constexpr int32_t kOpenDialog = 0;
constexpr int32_t kSaveDialog = 1;

// The filter's parts joined with NULs; the string's own NUL ends the list.
std::wstring DialogFilter(const std::vector<Text>& parts) {
  std::wstring filter;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) filter += L'\0';
    filter += ToWindowText(parts[i]);
  }
  return filter;
}

}  // namespace

DWORD OpenFileFlags(int32_t create_prompt, int32_t file_must_exist, int32_t overwrite_prompt,
                    int32_t path_must_exist, int32_t no_change_dir) {
  DWORD flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  if (create_prompt == 1) flags |= OFN_CREATEPROMPT;
  if (file_must_exist == 1) flags |= OFN_FILEMUSTEXIST;
  if (overwrite_prompt == 1) flags |= OFN_OVERWRITEPROMPT;
  if (path_must_exist == 1) flags |= OFN_PATHMUSTEXIST;
  if (no_change_dir == 1) flags |= OFN_NOCHANGEDIR;
  return flags;
}

bool Win32CommonDlg::Show() {
  if (type_ != kOpenDialog && type_ != kSaveDialog) return false;  // font and help: not built
  const std::vector<Text> filter_parts = DialogFilterParts(filter_);
  const std::wstring filter = DialogFilter(filter_parts);
  std::vector<wchar_t> file(kFileBufferSize, L'\0');
  const std::wstring shown_name = ToWindowText(TextLeft(file_name_, kMostFileNameBytes));
  shown_name.copy(file.data(), std::min<size_t>(shown_name.size(), kFileBufferSize - 1));
  std::vector<wchar_t> file_title(kTitleBufferSize, L'\0');
  const std::wstring initial_dir =
      initial_dir_.empty() ? StartingFolder() : ToWindowText(initial_dir_);
  const std::wstring title = ToWindowText(title_);
  const std::wstring default_ext = ToWindowText(default_ext_);

  OPENFILENAMEW record{};
  record.lStructSize = sizeof record;
  record.hwndOwner = GetActiveWindow();
  record.lpstrFilter = filter_parts.empty() ? nullptr : filter.c_str();
  record.nFilterIndex = filter_parts.empty() ? 0 : static_cast<DWORD>(initial_filter_) + 1;
  record.lpstrFile = file.data();
  record.nMaxFile = kFileBufferSize;
  record.lpstrFileTitle = file_title.data();
  record.nMaxFileTitle = kTitleBufferSize;
  record.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  record.lpstrTitle = title.empty() ? nullptr : title.c_str();
  record.lpstrDefExt = default_ext.empty() ? nullptr : default_ext.c_str();
  record.Flags = OpenFileFlags(create_prompt_, file_must_exist_, overwrite_prompt_,
                               path_must_exist_, no_change_dir_);

  HWND focused = GetFocus();
  const bool disabled_owner = record.hwndOwner && IsWindowEnabled(record.hwndOwner);
  if (disabled_owner) EnableWindow(record.hwndOwner, FALSE);
  const BOOL confirmed =
      type_ == kOpenDialog ? GetOpenFileNameW(&record) : GetSaveFileNameW(&record);
  if (disabled_owner) EnableWindow(record.hwndOwner, TRUE);
  if (focused && IsWindow(focused)) SetFocus(focused);
  if (!confirmed) return false;
  LastFolder().assign(file.data(), record.nFileOffset);
  file_name_ = FromWindowText(file.data());
  return true;
}

}  // namespace quorvella
