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

// Whether a file, folder or link of that name is there.
bool NameExists(const Text& name);

// Whether `bytes`, read from a file, are still those of the file at `name`: false once another
// file has taken that name. Bytes read into memory have nothing to compare and give true.
bool StillAt(const SharedBytes& bytes, const Text& name);

// Closes one file and takes it out of the table.
void FileClose(FileNumber file);
// Closes every open file and empties the table.
void CloseAllFiles();

// How many more files the process may open at once, up to `most`: those a split's threads may
// write at once. 0 when the process's limit of open files (`*limit`, 0 for none) is reached.
int FilesOpenableAtOnce(int most, int64_t* limit);

// Makes room for `count` staged files held at once; called before the threads that make them
// start.
void ReserveStagedFiles(int64_t count);

// Called once at start, before any thread: staged files are removed when the process is told to
// end, and a write past the file size limit fails with its reason instead of ending the process.
void CleanUpOnExitSignals();
// Removes the temporary files that runs no longer running left in the folder of `name`.
void RemoveLeftTemporaries(const Text& name);
// Makes the names of the files put in place in the folder of `name` durable on the disk; gives
// the system's reason when it says they may not be.
FileError FlushFolderOf(const Text& name);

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
