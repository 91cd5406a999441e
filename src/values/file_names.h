#pragma once

#include "values/text.h"

namespace quorvella {

// How this operating system spells paths and which names it takes, for the split job.

// What stands between a folder and the names in it.
const Text& FolderSeparator();

// The name a path ends in: what follows its last folder separator (the whole path without one).
Text FileNameOf(const Text& path);
// `folder` ending in the folder separator.
Text WithFolderSeparator(const Text& folder);

// Why a file could not be made under a name, found before anything is written.
enum class NameProblem {
  kNone,
  kForbiddenCharacter,  // a character no file name may hold here (a folder separator among them)
  kDeviceName,          // a name the system keeps for a device
  kNameTooLong,         // longer than the folder's file system takes
  kPathTooLong,         // the whole path longer than the system takes
};

// Whether a file named `file_name` (one name, no folder) could be made in `folder` (a path
// that ends in the folder separator, or the empty text for the current folder).
NameProblem FileNameProblem(const Text& folder, const Text& file_name);

}  // namespace quorvella
