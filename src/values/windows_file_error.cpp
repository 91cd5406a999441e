/*
 * Turns Windows error codes into the program's FileFailure kinds and into message texts. FailureOf
 * groups related system codes under one kind and sends every other code to kOther. SystemErrorText
 * asks the system for its message, trims its ending, and converts it to the system code page.
 */
#include <windows.h>

#include <string>

#include "values/file_error.h"
#include "values/wide_text.h"

namespace quorvella {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

FileFailure FailureOf(FileError error) {
  switch (static_cast<DWORD>(error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileFailure::kDiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileFailure::kNoPermission;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return FileFailure::kNameTooLong;
    // This is grouped with ERROR_NOT_ENOUGH_QUOTA, so both quota codes give the same kind.
    case kDiskQuotaExceeded:
    case ERROR_NOT_ENOUGH_QUOTA:
      return FileFailure::kQuotaExceeded;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
      return FileFailure::kReadWriteFailed;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileFailure::kTooManyOpenFiles;
    default:
      return FileFailure::kOther;
  }
}

Text SystemErrorText(FileError error) {
  wchar_t buffer[512];
  // If the system has no message for the code, FormatMessageW returns 0 and the number-only
  // fallback below is used.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, buffer,
                                sizeof buffer / sizeof buffer[0], nullptr);
  // The system ends its messages with a full stop and a line break.
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' ||
                        buffer[length - 1] == L'.' || buffer[length - 1] == L' ')) {
    --length;
  }
  if (length > 0) {
    // FromWide gives nothing when the message holds a character the code page lacks; the fallback
    // is then used as well.
    if (std::optional<Text> text = FromWide(std::wstring_view(buffer, length))) return *text;
  }
  // For example, 1295 with no usable message gives "error 1295".
  return Text::Copy("error " + std::to_string(error));
}

}  // namespace quorvella
