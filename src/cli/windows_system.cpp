#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <io.h>
#include <cstdio>
#include <string>

#include "cli/system.h"
#include "values/code_page.h"
#include "values/wide_text.h"

namespace quorvella {

std::optional<Text> ArgumentText(const char* argument) {
  return FromUtf8(argument);  // wmain hands the arguments over in UTF-8
}

std::optional<Text> AbsolutePath(const Text& path) {
  const std::optional<std::wstring> wide = ToWide(path);
  if (!wide) return std::nullopt;
  if (wide->empty()) return path;
  const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return FromWide(full);
}

bool IsAbsolutePath(const Text&) {
  return true;  // AbsolutePath always makes it so: long paths have a form of their own here
}

std::optional<Text> CurrentFolder() {
  return AbsolutePath(".\\"_text);
}

std::string OpenFolder(const Text& folder) {
  const std::optional<std::wstring> wide = ToWide(folder);
  if (!wide) return "the folder's name has no form in this code page";
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32 ? std::string() : "the shell could not open the folder";
}

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

namespace {

// The first characters of `bytes` (UTF-8), up to 512 of their bytes and never half a character,
// widened into `wide`: how many units, or 0 when they do not convert. `*taken` says how many
// bytes they were.
int Widened(std::string_view bytes, wchar_t (&wide)[512], size_t* taken) {
  size_t take = bytes.size() < 512 ? bytes.size() : 512;
  while (take < bytes.size() && (static_cast<unsigned char>(bytes[take]) & 0xC0) == 0x80) --take;
  *taken = take;
  return MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(take), wide, 512);
}

}  // namespace

bool WriteOut(std::FILE* stream, std::string_view bytes) {
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // A small buffer at a time, so that no memory is needed.
  const bool console = GetConsoleMode(handle, &mode) != 0;
  while (!bytes.empty()) {
    wchar_t wide[512];
    size_t taken = 0;
    const int count = Widened(bytes, wide, &taken);
    if (count <= 0) return false;
    if (console) {
      // A console shows characters, not bytes.
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide, static_cast<DWORD>(count), &written, nullptr)) return false;
    } else {
      // A file or a pipe takes the system's code page, as Windows' own console programs write
      // it (type, more and Notepad read it so); a character it lacks is written as "?".
      char narrow[2048];
      const int size =
          WideCharToMultiByte(CP_ACP, 0, wide, count, narrow, sizeof narrow, nullptr, nullptr);
      if (size <= 0) return false;
      for (int at = 0; at < size;) {
        DWORD written = 0;
        if (!WriteFile(handle, narrow + at, static_cast<DWORD>(size - at), &written, nullptr) ||
            written == 0) {
          return false;
        }
        at += static_cast<int>(written);
      }
    }
    bytes.remove_prefix(taken);
  }
  return true;
}

}  // namespace quorvella
