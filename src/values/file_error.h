#pragma once

#include "values/text.h"

namespace quorvella {

// Why a file call failed: the system's own error code (errno on POSIX systems, GetLastError on
// Windows), or one of the program's own codes below. 0 is no error.
using FileError = int;
constexpr FileError kNoFileError = 0;
// A file at the name is marked read-only, so it is not replaced.
constexpr FileError kMarkedReadOnly = -1;
// What was to be written could not be read.
constexpr FileError kReadFailed = -2;
// A folder was named where a file is read.
constexpr FileError kIsFolder = -3;
// Something other than a file or a folder (a device, a pipe) was named.
constexpr FileError kNotAFile = -4;
// The file holds 2 GiB or more, more than is read whole.
constexpr FileError kFileTooLarge = -5;
// A folder was to be made where a file has its name.
constexpr FileError kFileInTheWay = -6;

// The causes that people meet most, which get a few words of our own.
enum class FileFailure {
  kDiskFull,
  kNoPermission,
  kNameTooLong,
  kQuotaExceeded,
  kReadWriteFailed,
  kTooManyOpenFiles,  // the process's limit of open files is reached
  kOther,
};

// What the system's code means among the common causes (posix_file_error.cpp,
// windows_file_error.cpp). A read-only file is the program's own kMarkedReadOnly; a read-only
// file system or medium keeps the system's more exact message.
FileFailure FailureOf(FileError error);
// The system's own message for its code, in the system's code page.
Text SystemErrorText(FileError error);

// A few words on why, in the system's code page: 磁盘空间不足, 没有写入权限, 文件为只读,
// 文件名太长, 超出磁盘配额, 读写出错, 已有同名的文件, or the system's own message.
Text FileErrorText(FileError error);
// The same for a file that was to be read: 没有读取权限, 是文件夹, 不是普通文件, 文件太大（2 GiB
// 以上）, 读写出错, or the system's own message.
Text ReadErrorText(FileError error);

}  // namespace quorvella
