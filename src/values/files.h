#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "values/byte_set.h"
#include "values/native_files.h"
#include "values/text.h"

namespace quorvella {

// The number of a file opened by FileOpen; 0 stands for no file.
using FileNumber = int32_t;

// Opens an existing or new file by name and enters it in the table of open files.
// access: 1 read, 2 write, 3 read and write (the default) — the file must exist;
// 4 write, emptied or created; 5 write, kept or created; 6 read and write, kept or created.
// share (1 to 4) says what others may do meanwhile; this platform has no such locks, so it is
// checked and otherwise not used. Gives 0 for an empty name, a mode out of range, and any file
// that cannot be opened so (missing, a folder, marked read-only when writing is asked for).
FileNumber FileOpen(const Text& name, int32_t access = 3, int32_t share = 1);

// The raw bytes of an open file from its current position to its end, the position moving to
// the end; nothing when the file is not open, cannot be read, or reaches 2 GiB or more. A file
// that reports no size (as the system's own files do) is read only up to and including its
// first 0x00 byte, and then `*cut_at_zero` is set.
std::optional<ByteSet> FileReadAll(FileNumber file, bool* cut_at_zero = nullptr);

// The bytes of the file `name`, read whole (mapped where the system can) to split it; nothing,
// with `*error` saying why, when it cannot be opened or read or holds 2 GiB or more. A file that
// reports no size is read as FileReadAll reads it, setting `*cut_at_zero`.
std::optional<SharedBytes> ReadWholeFile(const Text& name, FileError* error, bool* cut_at_zero);

// Closes one file and takes it out of the table.
void FileClose(FileNumber file);
// Closes every open file and empties the table.
void CloseAllFiles();

// What each system does its own way, used as it is (see native_files.h): whether a name is
// there, whether read bytes are still those of their file, how many files may still be opened,
// room for staged files, the clean-up on exit signals and of files left by earlier runs, and the
// flush of a folder.
using native::CleanUpOnExitSignals;
using native::FileNamesIn;
using native::FilesOpenableAtOnce;
using native::FlushFolderOf;
using native::IsFolder;
using native::MakeFolders;
using native::NameExists;
using native::RemoveLeftTemporaries;
using native::ReserveStagedFiles;
using native::StillAt;

// A file written under a temporary name in the folder of its name and put in place only
// when told and once its bytes are on the disk, so that no fault leaves a file cut short, and a
// link at the name is replaced, never written through. A file marked read-only at the name is not
// replaced.
class StagedFile {
 public:
  bool Create(const Text& name);
  // The name to put the file in place of, in the folder it was created for; nothing is
  // renamed until Commit.
  bool SetTarget(const Text& name);
  // Writes bytes at `offset` of the file; several threads may write parts of one file at once.
  bool WriteAt(int64_t offset, std::string_view bytes);
  // Copies `bytes` to `offset` without reading them into this process, where the system can;
  // false when they were not copied, and the caller writes them itself.
  bool CopyAt(int64_t offset, const SharedBytes& bytes);
  // Closes the temporary file; false when anything could not be written.
  bool Finish();
  // Waits for the bytes to reach the disk (unless `on_disk`: the whole file system was flushed
  // since they were written) and puts the file in place; false (and the temporary file gone)
  // when it cannot be.
  bool Commit(bool on_disk = false);
  // Removes the temporary file; what was at the name stays as it was.
  void Discard();
  // Why the first call that failed failed (see file_error.h).
  FileError error() const { return file_->error(); }

 private:
  std::unique_ptr<native::StagedFile> file_ = native::NewStagedFile();
};

}  // namespace quorvella
