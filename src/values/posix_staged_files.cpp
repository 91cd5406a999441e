#include "values/native_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "values/code_page.h"
#include "values/posix_file_basics.h"
#include "values/posix_mapped_files.h"
#include "values/posix_temporary_files.h"

// Parts written under a temporary name (or none), put in place once they are on the disk.
namespace quorvella::native {

namespace {

// Staged files are held open while they are written, and files without a name until they are
// linked in: all the parts of a split at once, where the process may keep that many files open.
// Past that (less a reserve for everything else), parts are made under names of their own and
// opened for each write only.
// The reserve: half the limit, but no less than the program needs besides (its standard files,
// the book, a file opened again by each writer) and no more than it could ever use.
constexpr int64_t kLeastReservedDescriptors = 16;
constexpr int64_t kMostReservedDescriptors = 64;
std::atomic<int64_t> staged_held{0};

int64_t MostHeldFiles() {
  static const int64_t most = [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return int64_t{0};
    if (limit.rlim_cur < limit.rlim_max) {
      limit.rlim_cur = limit.rlim_max;
      setrlimit(RLIMIT_NOFILE, &limit);
      getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY) return int64_t{1} << 20;
    const auto allowed = static_cast<int64_t>(limit.rlim_cur);
    const int64_t reserve =
        std::clamp(allowed / 2, kLeastReservedDescriptors, kMostReservedDescriptors);
    return std::max<int64_t>(allowed - reserve, 0);
  }();
  return most;
}

bool TakeHeldSlot() {
  if (staged_held.fetch_add(1) < MostHeldFiles()) return true;
  staged_held.fetch_sub(1);
  return false;
}

// Gives the file open as `fd` the name `name`; false (EEXIST) when something is there.
bool LinkOpenFile(int fd, const std::string& name) {
  // Linking a descriptor itself needs a privilege that ordinary users lack; the descriptor's
  // name under /proc does the same for everyone, only more slowly.
  static std::atomic<bool> by_descriptor{true};
  if (by_descriptor.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EPERM && errno != ENOENT && errno != EINVAL) return false;
    by_descriptor.store(false, std::memory_order_relaxed);
  }
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, path, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::atomic<bool> unnamed_files_allowed{true};

// Whether the file `existing` at a part's name may be replaced: not when it is marked
// read-only. A file written again keeps the permissions its owner gave it, but never the bits
// that would run it as another user: `kept` is what the new file must be given, or 0 when it
// has them already.
bool Replaceable(const struct stat& existing, mode_t* kept) {
  constexpr mode_t kPermissions = 0777;
  *kept = 0;
  if (!S_ISREG(existing.st_mode)) return true;
  if (MarkedReadOnly(existing)) return false;
  if ((existing.st_mode & kPermissions) != NewFileMode()) *kept = existing.st_mode & kPermissions;
  return true;
}

void RememberIdentity(const struct stat& status, uint64_t identity[2]) {
  identity[0] = static_cast<uint64_t>(status.st_dev);
  identity[1] = static_cast<uint64_t>(status.st_ino);
}

}  // namespace

void AllowUnnamedFiles(bool allowed) {
  unnamed_files_allowed.store(allowed);
}

int FilesOpenableAtOnce(int most, int64_t* limit) {
  rlimit current{};
  *limit = getrlimit(RLIMIT_NOFILE, &current) == 0 && current.rlim_cur != RLIM_INFINITY
               ? static_cast<int64_t>(current.rlim_cur)
               : 0;
  // Counted by taking them: the descriptors below the limit that are free.
  std::vector<int> taken;
  while (static_cast<int>(taken.size()) < most) {
    const int fd = open("/", O_PATH | O_CLOEXEC);
    if (fd < 0) break;
    taken.push_back(fd);
  }
  for (const int fd : taken) close(fd);
  return static_cast<int>(taken.size());
}

void ReserveStagedFiles(int64_t count) {
  if (!unnamed_files_allowed.load(std::memory_order_relaxed)) return;  // closed once written
  // The table of open files grows as it must, and while the process runs several threads each
  // growth waits for the system to let go of the old table: tens of milliseconds over a split
  // into thousands of parts. A descriptor this high grows it once now, and the table keeps
  // its size after the descriptor is closed.
  const int64_t highest = std::min(count, MostHeldFiles()) + kMostReservedDescriptors - 1;
  const int probe = open("/", O_PATH | O_CLOEXEC);
  if (probe < 0) return;
  const int high =
      fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(std::min<int64_t>(highest, INT_MAX)));
  if (high >= 0) close(high);
  close(probe);
}

// A staged file on POSIX systems.
class PosixStagedFile final : public StagedFile {
 public:
  PosixStagedFile() : StagedFile(EIO) {}
  ~PosixStagedFile() override { Discard(); }

  bool Create(const Text& name) override;
  bool SetTarget(const Text& name) override;
  bool WriteAt(int64_t offset, const char* data, size_t size) override;
  bool CopyAt(int64_t offset, const SharedBytes& bytes) override;
  bool Finish() override;
  bool Commit(bool on_disk) override;
  void Discard() override;

 private:
  bool CommitUnnamed();
  bool CommitNamed();
  void CloseHeld();
  bool Flush();  // waits for the bytes to reach the disk

  std::string name_;           // in the system's own encoding
  std::string temporary_;      // the same; empty while the file has no name
  FileHandle fd_ = kNoFile;    // kNoFile for a named file closed between writes
  bool holds_slot_ = false;    // one of the files the process may hold open at once
  bool writing_back_ = false;  // asked of the system by Finish
  int ticket_ = -1;            // of the temporary name, for removal on a signal
  uint64_t identity_[2] = {};  // of the named temporary file, checked when it is opened again
};

bool PosixStagedFile::Create(const Text& text_name) {
  NewFileMode();  // learnt before any file is made
  if (!SetTarget(text_name)) return false;
  const std::string folder = FolderOf(name_);
  if (unnamed_files_allowed.load(std::memory_order_relaxed) && TakeHeldSlot()) {
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    holds_slot_ = fd_ >= 0;
    if (!holds_slot_) staged_held.fetch_sub(1);
  }
  if (fd_ >= 0) return true;
  // File systems without unnamed files, and a process with all its files held, use a named one.
  const posix::MakingTemporary making;
  if (!making.allowed()) {
    Fail(EINTR);
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = posix::TemporaryName(folder);
    // Remembered before it exists, so that a signal never finds it made but not remembered.
    ticket_ = posix::RememberTemporary(temporary_);
    // O_EXCL: a new file, never one that a link at this name points to.
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ >= 0) break;
    const int error = errno;
    posix::ForgetTemporary(std::exchange(ticket_, -1));
    errno = error;
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    Fail(errno);
    temporary_.clear();
    return false;
  }
  struct stat status {};
  fstat(fd_, &status);
  RememberIdentity(status, identity_);
  holds_slot_ = TakeHeldSlot();
  if (!holds_slot_) close(std::exchange(fd_, -1));  // opened again for each write
  return true;
}

bool PosixStagedFile::SetTarget(const Text& text_name) {
  const std::optional<std::string> name = ToLocale(text_name);
  if (!name) {
    Fail(EILSEQ);
    return false;
  }
  name_ = *name;
  return true;
}

bool PosixStagedFile::WriteAt(int64_t offset, const char* data, size_t size) {
  if (failed() || size == 0) return !failed();
  int fd = fd_;
  if (fd < 0) {
    // A named file closed between writes: opened again, as the very file that was made.
    fd = open(temporary_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat status {};
    uint64_t identity[2] = {};
    if (fd >= 0 && fstat(fd, &status) == 0) RememberIdentity(status, identity);
    if (fd < 0 || identity[0] != identity_[0] || identity[1] != identity_[1]) {
      Fail(fd < 0 ? errno : ESTALE);
      if (fd >= 0) close(fd);
      return false;
    }
  }
  while (size > 0 && !failed()) {
    const ssize_t written = pwrite(fd, data, size, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Fail(written < 0 ? errno : ENOSPC);
      break;
    }
    data += written;
    offset += written;
    size -= static_cast<size_t>(written);
  }
  if (fd != fd_ && close(fd) != 0) Fail(errno);
  return !failed();
}

namespace {

// Off once the system has refused a copy between files: the bytes are then read and written.
std::atomic<bool> system_copies{true};

}  // namespace

bool PosixStagedFile::CopyAt(int64_t offset, const SharedBytes& bytes) {
  int book = -1;
  int64_t book_offset = 0;
  if (fd_ < 0 || !system_copies.load(std::memory_order_relaxed) ||
      !MappedFrom(bytes, &book, &book_offset)) {
    return false;
  }
  loff_t from = book_offset;
  loff_t to = offset;
  for (size_t left = static_cast<size_t>(bytes.size()); left > 0;) {
    const ssize_t copied = copy_file_range(book, &from, fd_, &to, left, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) {
      // Not offered between these files, or a failure that the caller's own reads and writes
      // meet again and report as theirs; a book cut short copies nothing more (0).
      if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                         errno == EOPNOTSUPP || errno == EBADF)) {
        system_copies.store(false, std::memory_order_relaxed);
      }
      return false;
    }
    left -= static_cast<size_t>(copied);
  }
  return true;
}

bool PosixStagedFile::Finish() {
  if (fd_ >= 0 && !failed() && !std::exchange(writing_back_, true)) {
    // Written back while the other parts are copied, so that Commit finds little left to wait
    // for (Commit finishes the file again: once is enough).
    sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  // An unnamed file stays open until it is linked in or let go of.
  if (!temporary_.empty() && fd_ >= 0) {
    if (close(std::exchange(fd_, -1)) != 0) Fail(errno);
    if (std::exchange(holds_slot_, false)) staged_held.fetch_sub(1);
  }
  return !failed();
}

bool PosixStagedFile::Flush() {
  int fd = fd_;
  if (fd < 0) fd = open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 || fdatasync(fd) != 0) Fail(errno);
  if (fd >= 0 && fd != fd_) close(fd);
  return !failed();
}

bool PosixStagedFile::Commit(bool on_disk) {
  bool placed = false;
  if (Finish() && (on_disk || Flush()))
    placed = temporary_.empty() ? CommitUnnamed() : CommitNamed();
  if (!placed) {
    if (!failed()) Fail(errno);
    Discard();
  }
  CloseHeld();
  return placed;
}

void PosixStagedFile::CloseHeld() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (std::exchange(holds_slot_, false)) staged_held.fetch_sub(1);
}

bool PosixStagedFile::CommitUnnamed() {
  // Most parts are new: linked in with one call when nothing is at the name yet.
  if (LinkOpenFile(fd_, name_)) return true;
  if (errno != EEXIST) return false;
  struct stat existing {};
  mode_t kept = 0;
  if (lstat(name_.c_str(), &existing) != 0) return false;
  if (!Replaceable(existing, &kept)) {
    Fail(kMarkedReadOnly);
    return false;
  }
  if (kept != 0 && fchmod(fd_, kept) != 0) return false;  // the earlier file stays
  // Something is at the name: a name of its own first (a link never replaces anything), then
  // renamed over it in one step.
  const posix::MakingTemporary making;
  if (!making.allowed()) {
    Fail(EINTR);
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = posix::TemporaryName(FolderOf(name_));
    ticket_ = posix::RememberTemporary(temporary_);
    if (LinkOpenFile(fd_, temporary_)) {
      if (rename(temporary_.c_str(), name_.c_str()) != 0) return false;  // Discard unlinks it
      posix::ForgetTemporary(std::exchange(ticket_, -1));
      temporary_.clear();
      return true;
    }
    posix::ForgetTemporary(std::exchange(ticket_, -1));
    if (errno != EEXIST) break;
  }
  temporary_.clear();
  return false;
}

bool PosixStagedFile::CommitNamed() {
  struct stat existing {};
  if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return false;
    if (lstat(name_.c_str(), &existing) != 0) {
      if (errno != ENOENT || rename(temporary_.c_str(), name_.c_str()) != 0) return false;
    } else {
      mode_t kept = 0;
      if (!Replaceable(existing, &kept)) {
        Fail(kMarkedReadOnly);
        return false;
      }
      if (kept != 0 && chmod(temporary_.c_str(), kept) != 0) return false;
      if (rename(temporary_.c_str(), name_.c_str()) != 0) return false;
    }
  }
  posix::ForgetTemporary(std::exchange(ticket_, -1));
  temporary_.clear();
  return true;
}

void PosixStagedFile::Discard() {
  CloseHeld();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  posix::ForgetTemporary(std::exchange(ticket_, -1));
  temporary_.clear();
}

std::unique_ptr<StagedFile> NewStagedFile() {
  return std::make_unique<PosixStagedFile>();
}

}  // namespace quorvella::native
