#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "values/file_error.h"
#include "values/storage.h"
#include "values/text.h"

namespace quorvella::native {

// The operating system's file calls, behind one interface: posix_files.cpp on POSIX systems,
// windows_files.cpp on Windows. Names are texts, converted to the system's own form inside.

// An open file: a descriptor, or a handle; kNoFile when there is none.
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

enum class OpenMode { kRead, kWrite, kReadWrite };
enum class Existing { kMustExist, kCreate, kCreateEmpty };

// Opens a regular file, or gives kNoFile. A file marked read-only (on POSIX systems: one that
// grants write permission to no one) is not opened for writing, whoever asks. `*error`, when
// given, says why no file was opened (kIsFolder, kNotAFile, or the system's code).
FileHandle OpenRegularFile(const Text& name, OpenMode mode, Existing existing,
                           FileError* error = nullptr);
void CloseFile(FileHandle file);

std::optional<int64_t> FileSize(FileHandle file);
std::optional<int64_t> FilePosition(FileHandle file);
void SetFilePosition(FileHandle file, int64_t position);

// The bytes of the file from `offset` to its end, as long as they are fewer than 2 GiB.
// Mapped read-only where the file can be mapped; read into memory where it cannot, or where it
// reports no size (as the kernel's own files do), so that a file is always read to its end.
// A file that reports no size is read in pieces and only up to its first 0x00 byte, which no
// text holds: the bytes then end with it, and `*holds_zero` is set. A mapping lives as long as the
// bytes are shared; a file cut short under it reads as zeros from there on instead of ending
// the process, and its bytes are no longer Intact(). `*error`, when given, says why nothing was
// read (kFileTooLarge, or the system's code).
std::optional<SharedBytes> ReadFromOffset(FileHandle file, int64_t offset,
                                          bool* holds_zero = nullptr, FileError* error = nullptr);

// Whether a file, folder or link of that name is there.
bool NameExists(const Text& name);

// Whether `name` is a folder (through a link too).
bool IsFolder(const Text& name);

// The names of the files directly in `folder` (not its folders), sorted by their bytes, and how
// many names there could not be written as texts (`*unnamed`); nothing when it cannot be read.
std::optional<std::vector<Text>> FileNamesIn(const Text& folder, int* unnamed);

// Makes the folder `folder` and those of its parents that are missing: kNoFileError once it is
// there (made now or before), else the system's reason (kFileInTheWay where a file holds its
// name).
FileError MakeFolders(const Text& folder);

// Whether the mapped `bytes` are still those of the file at `name` (the same device and file
// number); true for bytes read into memory.
bool StillAt(const SharedBytes& bytes, const Text& name);

// Whether staged files may be held without a name until they are linked in (where the file
// system offers it); when not, they are made under a temporary name of their own. On by
// default; the tests try both ways.
void AllowUnnamedFiles(bool allowed);

// How many more files the process may open at once, up to `most`; 0 when its limit of open
// files is reached (`*limit` then gives that limit).
int FilesOpenableAtOnce(int most, int64_t* limit);

// Makes room for `count` staged files held open at once, before the threads that make them
// start (nothing where there is no need).
void ReserveStagedFiles(int64_t count);

// Called once at start, before any thread: staged files are removed when the process is told to
// end (SIGINT, SIGTERM, SIGHUP; Ctrl+C in a console), and a write past the size limit fails
// with its reason instead of ending the process.
void CleanUpOnExitSignals();

// Removes the temporary files that runs no longer running left in the folder of `name`.
void RemoveLeftTemporaries(const Text& name);

// Makes the entries of the folder of `name` (the files put in place there) durable on the disk:
// the system's reason when it says they may not be; kNoFileError when they are, or when the
// folder cannot be flushed by itself at all (a file system that offers no such flush).
FileError FlushFolderOf(const Text& name);

// The file system the folder of a file is on, watched from the moment it is made, so that the
// files written there meanwhile reach the disk at once instead of one by one.
class FileSystemFlush {
 public:
  virtual ~FileSystemFlush() = default;
  // Puts every file written on that file system on the disk and waits for it; true only when
  // the system says all of it got there, with no write-back error there since the watch began
  // (Linux's syncfs, from Linux 5.8 on). False where the system has no such call, or when it
  // failed: each file is then flushed by itself, which says which one failed.
  virtual bool FlushAll() = 0;
};

// Watches the file system of the folder of `name` (posix_files.cpp, windows_files.cpp).
std::unique_ptr<FileSystemFlush> WatchFileSystemOf(const Text& name);

// A new file that is written under a temporary name beside `name` and only put in place of
// `name` once it is complete and on the disk, so that `name` holds either its earlier file or
// the whole new one. The temporary file is created exclusively and never through a link; it is
// removed by Discard, by the destructor, and by a signal that ends the process.
class StagedFile {
 public:
  virtual ~StagedFile() = default;

  // False when the temporary file cannot be created in the folder of `name`.
  virtual bool Create(const Text& name) = 0;
  // The name the file is to be put in place of, from now on: in the same folder as the one it
  // was created for. Nothing is renamed until Commit. False when the system cannot take that
  // name.
  virtual bool SetTarget(const Text& name) = 0;
  // Writes bytes at `offset`; several threads may write parts of one file, one at a time.
  virtual bool WriteAt(int64_t offset, const char* data, size_t size) = 0;
  // Copies `bytes` to `offset` without passing them through this process, where the system
  // can do that (bytes of a mapped file, on some systems). False when they were not copied:
  // the caller then writes them itself, which also meets any failure the system's copy met.
  virtual bool CopyAt(int64_t offset, const SharedBytes& bytes) = 0;
  // Done writing: the system starts putting the bytes on the disk; false when they could not
  // all be written.
  virtual bool Finish() = 0;
  // Waits until the bytes are on the disk (unless `on_disk`: FileSystemFlush::FlushAll put them
  // there), then puts the file in place of `name`. Refused for a file at `name` that is marked
  // read-only; a link at `name` is itself replaced, its target never written. The temporary
  // file is gone afterwards either way.
  virtual bool Commit(bool on_disk) = 0;
  // Removes the temporary file.
  virtual void Discard() = 0;
  // Why the first call that failed failed; kNoFileError while none has.
  FileError error() const { return error_.load(); }

 protected:
  // `unknown`: the system's error for a failure that gave none.
  explicit StagedFile(FileError unknown) : unknown_(unknown) {}
  // Keeps the first reason; later failures follow from it.
  void Fail(FileError error) {
    FileError none = kNoFileError;
    error_.compare_exchange_strong(none, error != kNoFileError ? error : unknown_);
  }
  bool failed() const { return error_.load(std::memory_order_relaxed) != kNoFileError; }

 private:
  const FileError unknown_;
  std::atomic<FileError> error_{kNoFileError};
};

// A new staged file of this system's kind (posix_files.cpp, windows_files.cpp); the temporary
// file is removed by Discard, when the staged file goes, and by a signal that ends the process.
std::unique_ptr<StagedFile> NewStagedFile();

}  // namespace quorvella::native
