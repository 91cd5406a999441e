#include "values/native_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values/code_page.h"
#include "values/posix_file_basics.h"
#include "values/posix_temporary_files.h"

// Files opened by name, a file's name and folder, the flush of a folder or a file system, and
// the clean-up on exit signals.
namespace quorvella::native {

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

std::string FolderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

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

bool IsFolder(const Text& text_name) {
  const std::optional<std::string> name = ToLocale(text_name);
  struct stat existing {};
  return name && !name->empty() && stat(name->c_str(), &existing) == 0 && S_ISDIR(existing.st_mode);
}

std::optional<std::vector<Text>> FileNamesIn(const Text& text_folder, int* unnamed) {
  *unnamed = 0;
  const std::optional<std::string> folder = ToLocale(text_folder);
  if (!folder) return std::nullopt;
  DIR* entries = opendir(folder->empty() ? "." : folder->c_str());
  if (!entries) return std::nullopt;
  std::vector<Text> names;
  while (const dirent* entry = readdir(entries)) {
    struct stat existing {};
    if (fstatat(dirfd(entries), entry->d_name, &existing, 0) != 0 || !S_ISREG(existing.st_mode)) {
      continue;
    }
    if (std::optional<Text> name = FromLocale(entry->d_name)) {
      names.push_back(*name);
    } else {
      ++*unnamed;
    }
  }
  closedir(entries);
  std::sort(names.begin(), names.end(),
            [](const Text& a, const Text& b) { return a.view() < b.view(); });
  return names;
}

FileError MakeFolders(const Text& text_folder) {
  const std::optional<std::string> folder = ToLocale(text_folder);
  if (!folder || folder->empty()) return ENOENT;
  // The folders missing, from the innermost out to the first that is there; then each made,
  // outermost first (one made meanwhile by another is no failure).
  std::vector<std::string> missing;
  std::string at = *folder;
  while (at.size() > 1 && at.back() == '/') at.pop_back();
  struct stat existing {};
  bool found = false;
  while (!at.empty() && !(found = stat(at.c_str(), &existing) == 0)) {
    missing.push_back(at);
    const size_t separator = at.find_last_of('/');
    at = separator == std::string::npos ? std::string()
                                        : at.substr(0, std::max<size_t>(separator, 1));
    if (missing.back() == at) break;
  }
  if (found && !S_ISDIR(existing.st_mode)) return kFileInTheWay;
  for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
    if (mkdir(made->c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return kNoFileError;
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

}  // namespace quorvella::native
