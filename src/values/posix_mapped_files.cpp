#include "values/posix_mapped_files.h"

#include "values/native_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "values/code_page.h"
#include "values/memory.h"
#include "values/posix_bus_guard.h"

// Reading a book: a read-only mapping of it that passes over many bytes read through pread, or
// its bytes read into memory.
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

bool MappedFrom(const SharedBytes& bytes, int* fd, int64_t* offset) {
  const auto* mapped = dynamic_cast<const MappedStorage*>(bytes.storage());
  if (!mapped) return false;
  *fd = mapped->fd();
  *offset = mapped->FileOffsetOf(bytes.data());
  return true;
}

}  // namespace quorvella::native
