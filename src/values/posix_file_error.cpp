/*
 * Maps a POSIX errno value to the program's kinds of file failure, and to a message text converted
 * from the locale.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "values/code_page.h"
#include "values/file_error.h"

namespace quorvella {

// EACCES and EPERM both count as no permission; any number not listed here is kOther.
FileFailure FailureOf(FileError error) {
  switch (error) {
    case ENOSPC:
      return FileFailure::kDiskFull;
    case EACCES:
    case EPERM:
      return FileFailure::kNoPermission;
    case ENAMETOOLONG:
      return FileFailure::kNameTooLong;
    case EDQUOT:
      return FileFailure::kQuotaExceeded;
    case EIO:
      return FileFailure::kReadWriteFailed;
    case EMFILE:
      return FileFailure::kTooManyOpenFiles;
    default:
      return FileFailure::kOther;
  }
}

Text SystemErrorText(FileError error) {
  char buffer[256];
  // The GNU form: gives a message of its own or one in `buffer`.
  const char* message = strerror_r(error, buffer, sizeof buffer);
  // A message the locale cannot convert falls back to "error" and the number, for example "error
  // 28".
  return FromLocale(message).value_or(Text::Copy("error " + std::to_string(error)));
}

}  // namespace quorvella
