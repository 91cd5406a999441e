#include "values/windows_long_paths.h"

#include <windows.h>

namespace quorvella {
namespace {

// The longest path the file calls take in the long form, and room for a temporary name beside
// a file.
constexpr size_t kMostLongPath = 32767;
constexpr size_t kTemporaryRoom = 64;

bool StartsWith(const std::wstring& text, const wchar_t* start) {
  return text.rfind(start, 0) == 0;
}

}  // namespace

std::optional<std::wstring> LongPath(const std::wstring& path) {
  if (path.empty()) return std::nullopt;
  if (StartsWith(path, L"\\\\?\\")) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  std::wstring result;
  if (StartsWith(full, L"\\\\.\\")) {
    result = full;  // a device's own path stays as it is
  } else if (StartsWith(full, L"\\\\")) {
    result = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    result = L"\\\\?\\" + full;
  }
  if (result.size() + kTemporaryRoom >= kMostLongPath) return std::nullopt;
  return result;
}

}  // namespace quorvella
