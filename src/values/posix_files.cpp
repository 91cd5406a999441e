#include "values/native_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "values/code_page.h"
#include "values/memory.h"
#include "values/posix_bus_guard.h"
#include "values/posix_temporary_files.h"

namespace quorvella::native {
namespace {

constexpr int64_t kMostBytes = std::numeric_limits<int32_t>::max();

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A read-only mapping of part of a file. The mapping serves the few bytes that are looked at
// one by one; passes over many bytes read them with pread, which is faster than faulting the
// pages in and keeps the process small whatever the file's size.
class MappedStorage final : public Storage {
 public:
  MappedStorage(void* base, size_t length, int64_t offset, int fd, const struct stat& status)
      : base_(base),
        length_(length),
        offset_(offset),
        fd_(fd),
        device_(status.st_dev),
        inode_(status.st_ino),
        size_(status.st_size),
        modified_(status.st_mtim),
        changed_(status.st_ctim) {}

  bool Watch() { return guard_.Watch(base_, length_); }

  bool Stream(const char* data, size_t size, const ChunkSink& sink, size_t piece) const override {
    return StreamByReading(data, size, sink, piece);
  }

  bool Read(const char* data, size_t size, char* buffer) const override {
    int64_t position = offset_ + (data - static_cast<const char*>(base_));
    while (size > 0) {
      const ssize_t got = pread(fd_, buffer, size, position);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        read_failed_.store(true, std::memory_order_relaxed);
        return false;
      }
      buffer += got;
      position += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  }

  void Evict(const char* data, size_t size) const override {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t last = (begin + size) / page * page;
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
  }

  int fd() const { return fd_; }
  bool Is(const struct stat& status) const {
    return status.st_dev == device_ && status.st_ino == inode_;
  }
  int64_t FileOffsetOf(const char* data) const {
    return offset_ + (data - static_cast<const char*>(base_));
  }

  bool Intact() const override {
    if (read_failed_.load(std::memory_order_relaxed) || guard_.Tripped()) return false;
    struct stat now {};
    // The change time moves with every write, also where a tool puts the modification time
    // back after rewriting the file in place.
    return fstat(fd_, &now) == 0 && now.st_size == size_ && SameTime(now.st_mtim, modified_) &&
           SameTime(now.st_ctim, changed_);
  }

 private:
  ~MappedStorage() override {
    guard_.Release();
    munmap(base_, length_);
    close(fd_);
  }

  void* base_;
  size_t length_;
  int64_t offset_;  // of base_ in the file
  int fd_;          // a descriptor of its own, so the file may be closed meanwhile
  dev_t device_;
  ino_t inode_;
  off_t size_;  // the file's size and times of change when it was mapped
  timespec modified_;
  timespec changed_;
  posix::BusGuard guard_;
  mutable std::atomic<bool> read_failed_{false};
};

// The permissions a new file gets: what it asks for, less the process's umask.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

bool MarkedReadOnly(const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The bytes of the file from `offset` to its end, read into memory; for a file that reports
// no size, only up to its first 0x00 byte (see ReadFromOffset).
std::optional<SharedBytes> ReadToEnd(int fd, int64_t offset, bool stop_at_zero, bool* holds_zero,
                                     FileError* error) {
  constexpr int64_t kFirstBlock = 64 << 10;
  std::string bytes;
  for (int64_t capacity = kFirstBlock;; capacity = std::min(capacity * 2, kMostBytes + 1)) {
    const size_t had = bytes.size();
    bytes.resize(static_cast<size_t>(capacity));
    ssize_t got = 0;
    size_t filled = had;
    while (filled < bytes.size()) {
      got = pread(fd, bytes.data() + filled, bytes.size() - filled,
                  static_cast<off_t>(offset) + static_cast<off_t>(filled));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      const auto* zero = stop_at_zero ? static_cast<const char*>(std::memchr(
                                            bytes.data() + filled, 0, static_cast<size_t>(got)))
                                      : nullptr;
      filled += static_cast<size_t>(got);
      if (zero) {
        if (holds_zero) *holds_zero = true;
        return SharedBytes::Copy(std::string_view(bytes.data(), zero + 1 - bytes.data()));
      }
    }
    if (got < 0) {
      *error = errno;
      return std::nullopt;
    }
    bytes.resize(filled);
    if (got == 0) return SharedBytes::Copy(bytes);
    if (static_cast<int64_t>(filled) > kMostBytes) {
      *error = kFileTooLarge;
      return std::nullopt;
    }
  }
}

}  // namespace

FileHandle OpenRegularFile(const Text& text_name, OpenMode mode, Existing existing,
                           FileError* error) {
  FileError ignored = kNoFileError;
  if (!error) error = &ignored;
  const std::optional<std::string> name = ToLocale(text_name);
  if (!name) {
    *error = EILSEQ;  // no name of the system's can stand for it
    return kNoFile;
  }
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // never wait on a FIFO or device
  flags |= mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  if (existing != Existing::kMustExist) flags |= O_CREAT;
  const int fd = open(name->c_str(), flags, 0666);
  if (fd < 0) {
    *error = errno;
    return kNoFile;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (mode != OpenMode::kRead && MarkedReadOnly(status))) {
    *error = S_ISDIR(status.st_mode)    ? kIsFolder
             : !S_ISREG(status.st_mode) ? kNotAFile
                                        : kMarkedReadOnly;
    close(fd);
    return kNoFile;
  }
  if (existing == Existing::kCreateEmpty && ftruncate(fd, 0) != 0) {
    close(fd);
    return kNoFile;
  }
  fcntl(fd, F_SETFL, flags & ~(O_NONBLOCK | O_CREAT));
  return fd;
}

void CloseFile(FileHandle file) {
  close(static_cast<int>(file));
}

std::optional<int64_t> FileSize(FileHandle file) {
  struct stat status {};
  if (fstat(static_cast<int>(file), &status) != 0) return std::nullopt;
  return static_cast<int64_t>(status.st_size);
}

std::optional<int64_t> FilePosition(FileHandle file) {
  const off_t position = lseek(static_cast<int>(file), 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return static_cast<int64_t>(position);
}

void SetFilePosition(FileHandle file, int64_t position) {
  lseek(static_cast<int>(file), static_cast<off_t>(position), SEEK_SET);
}

std::optional<SharedBytes> ReadFromOffset(FileHandle file, int64_t offset, bool* holds_zero,
                                          FileError* error) {
  FileError ignored = kNoFileError;
  if (!error) error = &ignored;
  const int fd = static_cast<int>(file);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    *error = errno;
    return std::nullopt;
  }
  if (status.st_size <= 0) return ReadToEnd(fd, offset, true, holds_zero, error);
  const int64_t size = std::max<int64_t>(status.st_size - offset, 0);
  if (size > kMostBytes) {
    *error = kFileTooLarge;
    return std::nullopt;
  }
  if (size == 0) return SharedBytes();
  const auto page = static_cast<int64_t>(sysconf(_SC_PAGESIZE));
  const int64_t map_offset = offset / page * page;
  const auto length = static_cast<size_t>(offset - map_offset + size);
  void* base = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(map_offset));
  if (base == MAP_FAILED) {
    if (errno == ENOMEM) ReportOutOfMemory(static_cast<int64_t>(length));
    return ReadToEnd(fd, offset, false, nullptr, error);  // a file that cannot be mapped is read
  }
  const int own_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own_fd < 0) {
    *error = errno;
    munmap(base, length);
    return std::nullopt;
  }
  auto* storage = new (std::nothrow) MappedStorage(base, length, map_offset, own_fd, status);
  if (!storage) {
    munmap(base, length);
    close(own_fd);
    ReportOutOfMemory(static_cast<int64_t>(sizeof(MappedStorage)));
  }
  SharedBytes bytes(storage, static_cast<const char*>(base) + (offset - map_offset),
                    static_cast<int32_t>(size));
  // A mapping that cannot be guarded is not used: its file cut short would end the process.
  if (!storage->Watch()) return ReadToEnd(fd, offset, false, nullptr, error);
  return bytes;
}

bool StillAt(const SharedBytes& bytes, const Text& text_name) {
  const auto* mapped = dynamic_cast<const MappedStorage*>(bytes.storage());
  if (!mapped) return true;
  const std::optional<std::string> name = ToLocale(text_name);
  struct stat status {};
  return name && stat(name->c_str(), &status) == 0 && mapped->Is(status);
}

namespace {

std::string FolderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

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

void CleanUpOnExitSignals() {
  posix::InstallExitSignalCleanup();
}

void RemoveLeftTemporaries(const Text& text_name) {
  const std::optional<std::string> name = ToLocale(text_name);
  if (name) posix::RemoveLeftTemporaries(FolderOf(*name));
}

bool NameExists(const Text& text_name) {
  const std::optional<std::string> name = ToLocale(text_name);
  struct stat existing {};
  return name && !name->empty() && lstat(name->c_str(), &existing) == 0;
}

FileError FlushFolderOf(const Text& text_name) {
  const std::optional<std::string> name = ToLocale(text_name);
  if (!name) return kNoFileError;
  const std::string folder = FolderOf(*name);
  // A folder that may be written but not read cannot be opened to be flushed: its names go to
  // the disk with the file system's next commit, as every name did before such flushes.
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kNoFileError;
  const int flushed = fsync(fd);
  const int error = errno;
  close(fd);
  // Some file systems cannot flush a folder at all: nothing failed there.
  if (flushed == 0 || error == EINVAL || error == ENOTSUP) {
    return kNoFileError;
  }
  return error;
}

namespace {

// Whether syncfs reports the write-back errors it meets: from Linux 5.8 on (before, it gave 0).
bool SyncfsReportsErrors() {
  utsname system{};
  if (uname(&system) != 0) return false;
  int major = 0;
  int minor = 0;
  if (std::sscanf(system.release, "%d.%d", &major, &minor) != 2) return false;
  constexpr int kMajor = 5;
  constexpr int kMinor = 8;
  return std::string_view(system.sysname) == "Linux" &&
         (major > kMajor || (major == kMajor && minor >= kMinor));
}

class PosixFileSystemFlush final : public FileSystemFlush {
 public:
  explicit PosixFileSystemFlush(const Text& text_name) {
    const std::optional<std::string> name = ToLocale(text_name);
    if (!name || !SyncfsReportsErrors()) return;
    const std::string folder = FolderOf(*name);
    // Opened before the files are written: syncfs on it reports the write-back errors met
    // since then.
    folder_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Under the least limit of open files the parts need the last descriptor: each is then
    // flushed by itself.
    const int spare = open("/", O_PATH | O_CLOEXEC);
    if (spare >= 0) {
      close(spare);
    } else if (folder_ >= 0) {
      close(std::exchange(folder_, -1));
    }
  }
  ~PosixFileSystemFlush() override {
    if (folder_ >= 0) close(folder_);
  }
  bool FlushAll() override { return folder_ >= 0 && syncfs(folder_) == 0; }

 private:
  int folder_ = -1;
};

}  // namespace

std::unique_ptr<FileSystemFlush> WatchFileSystemOf(const Text& name) {
  return std::make_unique<PosixFileSystemFlush>(name);
}

// A staged file on POSIX systems.
class PosixStagedFile final : public StagedFile {
 public:
  ~PosixStagedFile() override { Discard(); }

  bool Create(const Text& name) override;
  bool SetTarget(const Text& name) override;
  bool WriteAt(int64_t offset, const char* data, size_t size) override;
  bool CopyAt(int64_t offset, const SharedBytes& bytes) override;
  bool Finish() override;
  bool Commit(bool on_disk) override;
  void Discard() override;
  FileError error() const override { return error_.load(); }

 private:
  bool CommitUnnamed();
  bool CommitNamed();
  void CloseHeld();
  // Keeps the first reason; later failures follow from it.
  void Fail(FileError error);
  bool failed() const { return error_.load(std::memory_order_relaxed) != kNoFileError; }
  bool Flush();  // waits for the bytes to reach the disk

  std::string name_;         // in the system's own encoding
  std::string temporary_;    // the same; empty while the file has no name
  FileHandle fd_ = kNoFile;  // kNoFile for a named file closed between writes
  std::atomic<FileError> error_{kNoFileError};
  bool holds_slot_ = false;    // one of the files the process may hold open at once
  bool writing_back_ = false;  // asked of the system by Finish
  int ticket_ = -1;            // of the temporary name, for removal on a signal
  uint64_t identity_[2] = {};  // of the named temporary file, checked when it is opened again
};

void PosixStagedFile::Fail(FileError error) {
  FileError none = kNoFileError;
  error_.compare_exchange_strong(none, error != kNoFileError ? error : EIO);
}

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
  const auto* mapped = dynamic_cast<const MappedStorage*>(bytes.storage());
  if (!mapped || fd_ < 0 || !system_copies.load(std::memory_order_relaxed)) return false;
  loff_t from = mapped->FileOffsetOf(bytes.data());
  loff_t to = offset;
  for (size_t left = static_cast<size_t>(bytes.size()); left > 0;) {
    const ssize_t copied = copy_file_range(mapped->fd(), &from, fd_, &to, left, 0);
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
