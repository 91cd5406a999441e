/*
 * Turns a FileError into a few words in the system's code page. The program's own negative codes
 * get fixed texts. Common system codes are sorted by FailureOf into fixed texts, and anything else
 * falls back to the system's own message. ReadErrorText settles the causes only a read meets
 * first, then defers to FileErrorText.
 */
#include "values/file_error.h"

namespace quorvella {
namespace {

// 磁盘空间不足
const Text kDiskFullText = "\xb4\xc5\xc5\xcc\xbf\xd5\xbc\xe4\xb2\xbb\xd7\xe3"_text;
// 没有写入权限
const Text kNoPermissionText = "\xc3\xbb\xd3\xd0\xd0\xb4\xc8\xeb\xc8\xa8\xcf\xde"_text;
// 文件为只读
const Text kReadOnlyText = "\xce\xc4\xbc\xfe\xce\xaa\xd6\xbb\xb6\xc1"_text;
// 文件名太长
const Text kNameTooLongText = "\xce\xc4\xbc\xfe\xc3\xfb\xcc\xab\xb3\xa4"_text;
// 超出磁盘配额
const Text kQuotaText = "\xb3\xac\xb3\xf6\xb4\xc5\xc5\xcc\xc5\xe4\xb6\xee"_text;
// 读写出错
const Text kReadWriteText = "\xb6\xc1\xd0\xb4\xb3\xf6\xb4\xed"_text;
// 没有读取权限
const Text kNoReadPermissionText = "\xc3\xbb\xd3\xd0\xb6\xc1\xc8\xa1\xc8\xa8\xcf\xde"_text;
// 已有同名的文件
const Text kFileInTheWayText = "\xd2\xd1\xd3\xd0\xcd\xac\xc3\xfb\xb5\xc4\xce\xc4\xbc\xfe"_text;
// 是文件夹
const Text kIsFolderText = "\xca\xc7\xce\xc4\xbc\xfe\xbc\xd0"_text;
// 不是普通文件
const Text kNotAFileText = "\xb2\xbb\xca\xc7\xc6\xd5\xcd\xa8\xce\xc4\xbc\xfe"_text;
// 文件太大（2 GiB 以上）
const Text kTooLargeText =
    "\xce\xc4\xbc\xfe\xcc\xab\xb4\xf3\xa3\xa8"
    "2 GiB \xd2\xd4\xc9\xcf\xa3\xa9"_text;

}  // namespace

// The program's own codes are tested before FailureOf, which reads system codes. kTooManyOpenFiles
// and kOther fall through to the system's message.
Text FileErrorText(FileError error) {
  if (error == kMarkedReadOnly) return kReadOnlyText;
  if (error == kReadFailed) return kReadWriteText;
  if (error == kFileInTheWay) return kFileInTheWayText;
  switch (FailureOf(error)) {
    case FileFailure::kDiskFull:
      return kDiskFullText;
    case FileFailure::kNoPermission:
      return kNoPermissionText;
    case FileFailure::kNameTooLong:
      return kNameTooLongText;
    case FileFailure::kQuotaExceeded:
      return kQuotaText;
    case FileFailure::kReadWriteFailed:
      return kReadWriteText;
    case FileFailure::kTooManyOpenFiles:
    case FileFailure::kOther:
      break;
  }
  return SystemErrorText(error);
}

Text ReadErrorText(FileError error) {
  switch (error) {
    case kIsFolder:
      return kIsFolderText;
    case kNotAFile:
      return kNotAFileText;
    case kFileTooLarge:
      return kTooLargeText;
    default:
      break;
  }
  // Only a positive code is a system code, so no program code reaches FailureOf here. A denied
  // permission on reading gets the read wording, not the write one.
  if (error > 0 && FailureOf(error) == FileFailure::kNoPermission) return kNoReadPermissionText;
  return FileErrorText(error);
}

}  // namespace quorvella
