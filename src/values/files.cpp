/*
 * Keeps one process-wide numbered table of open files behind a mutex. FileOpen maps the access
 * number to an open mode, enters the handle and gives its number, which FileReadAll, FileClose and
 * CloseAllFiles look up. ReadWholeFile opens, reads and closes on its own, outside the table.
 * StagedFile's methods forward each call to the system's staged file.
 */
#include "values/files.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

#include "values/native_files.h"
#include "values/plain_text.h"

namespace quorvella {
namespace {

// The files opened by FileOpen, in the order of opening.
class OpenFileTable {
 public:
  // Numbers start at 1 and only grow, so 0 never names a file and a closed number is not given
  // again.
  FileNumber Add(native::FileHandle fd) {
    std::lock_guard lock(mutex_);
    entries_.push_back({next_number_, fd});
    return next_number_++;
  }
  // A linear search under the lock; nothing when the number was never given or is already closed.
  std::optional<native::FileHandle> Find(FileNumber number) {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_) {
      if (entry.number == number) return entry.fd;
    }
    return std::nullopt;
  }
  void Close(FileNumber number) {
    std::lock_guard lock(mutex_);
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [number](const Entry& e) { return e.number == number; });
    // Closing an unknown or already closed number does nothing.
    if (entry == entries_.end()) return;
    native::CloseFile(entry->fd);
    entries_.erase(entry);
  }
  void CloseAll() {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_) native::CloseFile(entry.fd);
    entries_.clear();
  }

 private:
  struct Entry {
    FileNumber number;
    native::FileHandle fd;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  FileNumber next_number_ = 1;
};

OpenFileTable& Table() {
  // Allocated once and never freed, so the table is still there for calls made while static
  // objects are destroyed.
  static OpenFileTable* table = new OpenFileTable();
  return *table;
}

struct AccessMode {
  native::OpenMode mode;
  native::Existing existing;
};

// Indexed by access - 1, in the order of the access numbers 1 to 6.
constexpr AccessMode kAccessModes[] = {
    {native::OpenMode::kRead, native::Existing::kMustExist},
    {native::OpenMode::kWrite, native::Existing::kMustExist},
    {native::OpenMode::kReadWrite, native::Existing::kMustExist},
    {native::OpenMode::kWrite, native::Existing::kCreateEmpty},
    {native::OpenMode::kWrite, native::Existing::kCreate},
    {native::OpenMode::kReadWrite, native::Existing::kCreate},
};

}  // namespace

FileNumber FileOpen(const Text& name, int32_t access, int32_t share) {
  // The range is checked before kAccessModes is indexed, so it is never read past its end. Share
  // is checked and otherwise unused.
  if (name.empty() || access < 1 || access > 6 || share < 1 || share > 4) return 0;
  const AccessMode& mode = kAccessModes[access - 1];
  const native::FileHandle file = native::OpenRegularFile(name, mode.mode, mode.existing);
  return file == native::kNoFile ? 0 : Table().Add(file);
}

std::optional<ByteSet> FileReadAll(FileNumber file, bool* cut_at_zero) {
  const std::optional<native::FileHandle> fd = Table().Find(file);
  const std::optional<int64_t> position = fd ? native::FilePosition(*fd) : std::nullopt;
  if (!position) return std::nullopt;
  // Reads from the current position, not the start, then moves past what was read. For example,
  // position 10 with 90 bytes read leaves the position at 100.
  std::optional<SharedBytes> bytes = native::ReadFromOffset(*fd, *position, cut_at_zero);
  if (!bytes) return std::nullopt;
  native::SetFilePosition(*fd, *position + bytes->size());
  return ByteSet(std::move(*bytes));
}

std::optional<SharedBytes> ReadWholeFile(const Text& name, FileError* error, bool* cut_at_zero) {
  const native::FileHandle file =
      native::OpenRegularFile(name, native::OpenMode::kRead, native::Existing::kMustExist, error);
  if (file == native::kNoFile) return std::nullopt;
  // The handle is closed whether or not the read succeeded; a mapping lives on in the shared
  // bytes.
  std::optional<SharedBytes> bytes = native::ReadFromOffset(file, 0, cut_at_zero, error);
  native::CloseFile(file);
  return bytes;
}

void FileClose(FileNumber file) {
  Table().Close(file);
}

void CloseAllFiles() {
  Table().CloseAll();
}

bool StagedFile::Create(const Text& name) {
  return file_->Create(name);
}

bool StagedFile::SetTarget(const Text& name) {
  return file_->SetTarget(name);
}

bool StagedFile::WriteAt(int64_t offset, std::string_view bytes) {
  return file_->WriteAt(offset, bytes.data(), bytes.size());
}

bool StagedFile::CopyAt(int64_t offset, const SharedBytes& bytes) {
  return file_->CopyAt(offset, bytes);
}

bool StagedFile::Finish() {
  return file_->Finish();
}

bool StagedFile::Commit(bool on_disk) {
  return file_->Commit(on_disk);
}

void StagedFile::Discard() {
  file_->Discard();
}

}  // namespace quorvella
