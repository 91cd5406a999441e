// The file calls of native_files.h on Windows: CreateFileW, a read-only file mapping, reads at
// an offset, and parts written under a name of their own and moved over their name with
// ReplaceFileW or MoveFileExW. Windows lets no one shorten a file that is mapped, so a mapping
// needs no guard against that here.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "values/memory.h"
#include "values/native_files.h"
#include "values/temporary_names.h"
#include "values/wide_text.h"
#include "values/windows_handle.h"
#include "values/windows_long_paths.h"

namespace quorvella::native {
namespace {

constexpr int64_t kMostBytes = std::numeric_limits<int32_t>::max();

HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle AsFile(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

// Reads `size` bytes at `offset`, as pread does; false when they cannot all be read.
bool ReadAt(HANDLE file, int64_t offset, char* buffer, size_t size) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
    if (!ReadFile(file, buffer, want, &got, &at) || got == 0) return false;
    buffer += got;
    offset += got;
    size -= got;
  }
  return true;
}

struct FileStamp {
  DWORD volume;
  uint64_t index;  // the file's number on its volume
  int64_t size;
  FILETIME written;
  int64_t changed;  // moves with every write, also where a tool puts the time of writing back
};

std::optional<FileStamp> StampOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
  FILE_BASIC_INFO basic{};
  const bool has_change_time =
      GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0;
  return FileStamp{
      information.dwVolumeSerialNumber,
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
      (static_cast<int64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
      information.ftLastWriteTime, has_change_time ? basic.ChangeTime.QuadPart : 0};
}

// A read-only view of part of a file; see posix_files.cpp for how its bytes are read.
class MappedStorage final : public Storage {
 public:
  MappedStorage(const void* view, HANDLE mapping, int64_t offset, HANDLE file, FileStamp stamp)
      : view_(view), mapping_(mapping), offset_(offset), file_(file), stamp_(stamp) {}

  bool Stream(const char* data, size_t size, const ChunkSink& sink, size_t piece) const override {
    return StreamByReading(data, size, sink, piece);
  }

  bool Read(const char* data, size_t size, char* buffer) const override {
    const int64_t position = offset_ + (data - static_cast<const char*>(view_));
    if (ReadAt(file_, position, buffer, size)) return true;
    read_failed_.store(true);
    return false;
  }

  bool Is(const FileStamp& other) const {
    return other.volume == stamp_.volume && other.index == stamp_.index;
  }

  void Evict(const char* data, size_t size) const override {
    // Unlocking pages that are not locked takes them out of the process's working set.
    VirtualUnlock(const_cast<char*>(data), size);
  }

  bool Intact() const override {
    if (read_failed_.load()) return false;
    const std::optional<FileStamp> now = StampOf(file_);
    return now && now->size == stamp_.size &&
           CompareFileTime(&now->written, &stamp_.written) == 0 && now->changed == stamp_.changed;
  }

 private:
  ~MappedStorage() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
    CloseHandle(file_);
  }

  const void* view_;
  HANDLE mapping_;
  int64_t offset_;  // of view_ in the file
  HANDLE file_;     // a handle of its own, so the file may be closed meanwhile
  FileStamp stamp_;
  mutable std::atomic<bool> read_failed_{false};
};

// The bytes of the file from `offset` to its end; for a file that reports no size, only up to
// its first 0x00 byte (see ReadFromOffset).
std::optional<SharedBytes> ReadToEnd(HANDLE file, int64_t offset, bool* holds_zero,
                                     FileError* error) {
  std::string bytes;
  char buffer[64 << 10];
  for (;;) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      *error = static_cast<FileError>(GetLastError());
      return std::nullopt;
    }
    if (got == 0) break;
    if (const void* zero = std::memchr(buffer, 0, got)) {
      bytes.append(buffer, static_cast<const char*>(zero) - buffer + 1);
      if (holds_zero) *holds_zero = true;
      break;
    }
    bytes.append(buffer, got);
    offset += got;
    if (static_cast<int64_t>(bytes.size()) > kMostBytes) {
      *error = kFileTooLarge;
      return std::nullopt;
    }
  }
  return SharedBytes::Copy(bytes);
}

std::wstring FolderOf(const std::wstring& name) {
  const size_t slash = name.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
}

uint32_t OwnHostTag() {
  static const uint32_t tag = [] {
    wchar_t host[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(host, &size);
    return HostTag(Utf8FromWide(std::wstring_view(host, size)));
  }();
  return tag;
}

std::wstring TemporaryName(const std::wstring& folder) {
  static const std::string prefix = TemporaryPrefix(OwnHostTag(), GetCurrentProcessId());
  return folder + WideFromUtf8(NewTemporaryLeaf(prefix));
}

// The temporary files of this process, removed when the console tells it to end. The console's
// handler runs on a thread of its own, so a lock serves.
std::mutex remembered_lock;
std::atomic<bool> ending{false};  // told to end: no more temporary files are made
std::atomic<int> making{0};       // temporary files being made and not yet remembered
std::set<std::wstring>& Remembered() {
  static auto* names = new std::set<std::wstring>;  // still there while the process ends
  return *names;
}

void Remember(const std::wstring& name) {
  std::lock_guard lock(remembered_lock);
  Remembered().insert(name);
}

void Forget(const std::wstring& name) {
  std::lock_guard lock(remembered_lock);
  Remembered().erase(name);
}

BOOL WINAPI OnConsoleEnd(DWORD) {
  ending.store(true);
  // Files begun before are made and remembered within moments; none begins from now on.
  constexpr int kMostWaits = 1000;
  for (int wait = 0; wait < kMostWaits && making.load() > 0; ++wait) Sleep(1);
  std::lock_guard lock(remembered_lock);
  // Files still open are shared for deletion: they go once the process has closed them.
  for (const std::wstring& name : Remembered()) DeleteFileW(name.c_str());
  Remembered().clear();
  return FALSE;  // the process then ends as it would have
}

// Whether the process `id` is still running.
bool Running(DWORD id) {
  const ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process.valid()) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but another user's
  DWORD code = 0;
  return GetExitCodeProcess(process.get(), &code) && code == STILL_ACTIVE;
}

// A name as the file calls take it: UTF-16, in the long form; nothing when it has no such form.
std::optional<std::wstring> LongName(const Text& name) {
  const std::optional<std::wstring> wide = ToWide(name);
  return wide ? LongPath(*wide) : std::nullopt;
}

}  // namespace

bool NameExists(const Text& name) {
  const std::optional<std::wstring> wide = LongName(name);
  return wide && !wide->empty() && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const Text& name) {
  const std::optional<std::wstring> wide = LongName(name);
  if (!wide || wide->empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::vector<Text>> FileNamesIn(const Text& folder, int* unnamed) {
  *unnamed = 0;
  std::optional<std::wstring> pattern = LongName(folder);
  if (!pattern) return std::nullopt;
  if (!pattern->empty() && pattern->back() != L'\\') pattern->push_back(L'\\');
  pattern->push_back(L'*');
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<Text> names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (std::optional<Text> name = FromWide(found.cFileName)) {
      names.push_back(*name);
    } else {
      ++*unnamed;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(),
            [](const Text& a, const Text& b) { return a.view() < b.view(); });
  return names;
}

FileError MakeFolders(const Text& folder) {
  const std::optional<std::wstring> wide = LongName(folder);
  if (!wide || wide->empty()) return ERROR_INVALID_NAME;
  // The folders missing, from the innermost out to the first that is there; then each made,
  // outermost first (one made meanwhile by another is no failure).
  std::vector<std::wstring> missing;
  std::wstring at = *wide;
  while (!at.empty() && at.back() == L'\\') at.pop_back();
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  while (!at.empty() && (attributes = GetFileAttributesW(at.c_str())) == INVALID_FILE_ATTRIBUTES) {
    missing.push_back(at);
    const size_t separator = at.find_last_of(L"\\/");
    at = separator == std::wstring::npos ? std::wstring() : at.substr(0, separator);
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return kFileInTheWay;
  }
  for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
    if (!CreateDirectoryW(made->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return static_cast<FileError>(GetLastError());
    }
  }
  return kNoFileError;
}

FileHandle OpenRegularFile(const Text& name, OpenMode mode, Existing existing, FileError* error) {
  FileError ignored = kNoFileError;
  if (!error) error = &ignored;
  const std::optional<std::wstring> wide = LongName(name);
  if (!wide) {
    *error = ERROR_INVALID_NAME;
    return kNoFile;
  }
  const DWORD access = mode == OpenMode::kRead    ? GENERIC_READ
                       : mode == OpenMode::kWrite ? GENERIC_WRITE
                                                  : GENERIC_READ | GENERIC_WRITE;
  const DWORD creation = existing == Existing::kMustExist     ? OPEN_EXISTING
                         : existing == Existing::kCreateEmpty ? CREATE_ALWAYS
                                                              : OPEN_ALWAYS;
  // Others may read and write meanwhile, as the system itself only ever asks.
  HANDLE file = CreateFileW(wide->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = static_cast<FileError>(GetLastError());
    // A folder cannot be opened as a file: the system only says that access was denied.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      *error = kIsFolder;
    }
    return kNoFile;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = kNotAFile;
    return kNoFile;
  }
  return AsFile(file);
}

void CloseFile(FileHandle file) {
  CloseHandle(AsHandle(file));
}

std::optional<int64_t> FileSize(FileHandle file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(AsHandle(file), &size)) return std::nullopt;
  return size.QuadPart;
}

std::optional<int64_t> FilePosition(FileHandle file) {
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(AsHandle(file), zero, &position, FILE_CURRENT)) return std::nullopt;
  return position.QuadPart;
}

void SetFilePosition(FileHandle file, int64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = position;
  SetFilePointerEx(AsHandle(file), to, nullptr, FILE_BEGIN);
}

std::optional<SharedBytes> ReadFromOffset(FileHandle file, int64_t offset, bool* holds_zero,
                                          FileError* error) {
  FileError ignored = kNoFileError;
  if (!error) error = &ignored;
  HANDLE duplicate = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), AsHandle(file), GetCurrentProcess(), &duplicate, 0,
                       FALSE, DUPLICATE_SAME_ACCESS)) {
    *error = static_cast<FileError>(GetLastError());
    return std::nullopt;
  }
  ScopedHandle own(duplicate);
  const std::optional<FileStamp> stamp = StampOf(own.get());
  if (!stamp) {
    *error = static_cast<FileError>(GetLastError());
    return std::nullopt;
  }
  const int64_t size = std::max<int64_t>(stamp->size - offset, 0);
  if (size > kMostBytes) {
    *error = kFileTooLarge;
    return std::nullopt;
  }
  if (size == 0) return ReadToEnd(own.get(), offset, holds_zero, error);  // may hold bytes still
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const int64_t granularity = system.dwAllocationGranularity;
  const int64_t map_offset = offset / granularity * granularity;
  ScopedHandle mapping(CreateFileMappingW(own.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  const void* view =
      mapping.valid()
          ? MapViewOfFile(mapping.get(), FILE_MAP_READ, static_cast<DWORD>(map_offset >> 32),
                          static_cast<DWORD>(map_offset),
                          static_cast<SIZE_T>(offset - map_offset + size))
          : nullptr;
  if (!view) {
    if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) ReportOutOfMemory(offset - map_offset + size);
    return ReadToEnd(own.get(), offset, nullptr, error);  // a file that cannot be mapped is read
  }
  auto* storage =
      new (std::nothrow) MappedStorage(view, mapping.get(), map_offset, own.get(), *stamp);
  if (!storage) {
    UnmapViewOfFile(view);
    ReportOutOfMemory(static_cast<int64_t>(sizeof(MappedStorage)));
  }
  // The storage holds the mapping and the file from now on.
  mapping.release();
  own.release();
  return SharedBytes(storage, static_cast<const char*>(view) + (offset - map_offset),
                     static_cast<int32_t>(size));
}

bool StillAt(const SharedBytes& bytes, const Text& text_name) {
  const auto* mapped = dynamic_cast<const MappedStorage*>(bytes.storage());
  if (!mapped) return true;
  const std::optional<std::wstring> name = LongName(text_name);
  if (!name) return false;
  const ScopedHandle file(CreateFileW(name->c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  const std::optional<FileStamp> now = StampOf(file.get());
  return now && mapped->Is(*now);
}

void AllowUnnamedFiles(bool) {}  // Windows has no files without a name

void ReserveStagedFiles(int64_t) {}  // staged files are closed once written

int FilesOpenableAtOnce(int most, int64_t* limit) {
  *limit = 0;  // handles have no limit of the process's own
  return most;
}

void CleanUpOnExitSignals() {
  SetConsoleCtrlHandler(&OnConsoleEnd, TRUE);
}

void RemoveLeftTemporaries(const Text& text_name) {
  const std::optional<std::wstring> name = LongName(text_name);
  if (!name) return;
  const std::wstring folder = FolderOf(*name);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L".quorvella-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::optional<TemporaryOwner> owner = OwnerOfTemporary(Utf8FromWide(found.cFileName));
    if (owner && owner->host_tag == OwnHostTag() && owner->process <= MAXDWORD &&
        owner->process != GetCurrentProcessId() && !Running(static_cast<DWORD>(owner->process))) {
      DeleteFileW((folder + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// MoveFileExW writes the new name through to the disk itself.
// Each file is put in place with its name written through to the disk (MOVEFILE_WRITE_THROUGH):
// there is nothing left to flush.
FileError FlushFolderOf(const Text&) {
  return kNoFileError;
}

// A staged file on Windows: written through a handle of its temporary file, which Finish
// closes (flushed to the disk first).
std::unique_ptr<FileSystemFlush> WatchFileSystemOf(const Text&) {
  class NoVolumeFlush final : public FileSystemFlush {
   public:
    bool FlushAll() override { return false; }
  };
  return std::make_unique<NoVolumeFlush>();
}

class WindowsStagedFile final : public StagedFile {
 public:
  WindowsStagedFile() : StagedFile(ERROR_WRITE_FAULT) {}
  ~WindowsStagedFile() override { Discard(); }

  bool Create(const Text& name) override;
  bool SetTarget(const Text& name) override;
  bool WriteAt(int64_t offset, const char* data, size_t size) override;
  bool CopyAt(int64_t offset, const SharedBytes& bytes) override;
  bool Finish() override;
  bool Commit(bool on_disk) override;
  void Discard() override;

 private:
  bool CommitNamed();
  void CloseHeld();

  std::string name_;         // as UTF-8
  std::string temporary_;    // the same; empty while the file has no name
  FileHandle fd_ = kNoFile;  // kNoFile once closed
};

bool WindowsStagedFile::Create(const Text& text_name) {
  if (!SetTarget(text_name)) return false;
  const std::wstring folder = FolderOf(WideFromUtf8(name_));
  // Counted while it is made and not yet remembered, so that the console's handler waits for it;
  // none is made once the process is told to end.
  making.fetch_add(1);
  const bool allowed = !ending.load();
  for (int attempt = 0; allowed && attempt < 100; ++attempt) {
    const std::wstring temporary = TemporaryName(folder);
    // CREATE_NEW: a new file, never one that is there, nor a link's target. Others may only
    // delete it meanwhile, as the console's handler does when the process is told to end.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temporary_ = Utf8FromWide(temporary);
      Remember(temporary);
      making.fetch_sub(1);
      fd_ = AsFile(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  const DWORD error = allowed ? GetLastError() : ERROR_OPERATION_ABORTED;
  making.fetch_sub(1);
  Fail(error);
  return false;
}

bool WindowsStagedFile::SetTarget(const Text& text_name) {
  const std::optional<std::wstring> name = LongName(text_name);
  if (!name) {
    Fail(ToWide(text_name) ? ERROR_FILENAME_EXCED_RANGE : ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  name_ = Utf8FromWide(*name);
  return true;
}

bool WindowsStagedFile::WriteAt(int64_t offset, const char* data, size_t size) {
  while (size > 0 && !failed()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
    if (!WriteFile(AsHandle(fd_), data, want, &written, &at) || written == 0) {
      Fail(written == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
      break;
    }
    data += written;
    offset += written;
    size -= written;
  }
  return !failed();
}

bool WindowsStagedFile::CopyAt(int64_t, const SharedBytes&) {
  return false;  // the parts are written from the book's bytes as they are read
}

bool WindowsStagedFile::Finish() {
  if (fd_ != kNoFile) {
    HANDLE file = AsHandle(std::exchange(fd_, kNoFile));
    // On the disk before it is put in place: a power cut then leaves the whole part.
    if (!failed() && !FlushFileBuffers(file)) Fail(GetLastError());
    if (!CloseHandle(file)) Fail(GetLastError());
  }
  return !failed();
}

bool WindowsStagedFile::Commit(bool) {
  // Finish has flushed the file: Windows has no call that flushes a whole volume for an
  // ordinary user.
  const bool placed = Finish() && CommitNamed();
  if (!placed) {
    if (!failed()) Fail(GetLastError());
    Discard();
  }
  return placed;
}

void WindowsStagedFile::CloseHeld() {
  if (fd_ != kNoFile) CloseHandle(AsHandle(std::exchange(fd_, kNoFile)));
}

bool WindowsStagedFile::CommitNamed() {
  const std::wstring name = WideFromUtf8(name_);
  const std::wstring temporary = WideFromUtf8(temporary_);
  const DWORD existing = GetFileAttributesW(name.c_str());
  constexpr DWORD kMove = MOVEFILE_WRITE_THROUGH;
  bool placed = false;
  if (existing == INVALID_FILE_ATTRIBUTES) {
    placed = MoveFileExW(temporary.c_str(), name.c_str(), kMove) != 0;
  } else if (existing & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link at the name is replaced itself; its target is never written.
    placed = MoveFileExW(temporary.c_str(), name.c_str(), kMove | MOVEFILE_REPLACE_EXISTING) != 0;
  } else if (existing & FILE_ATTRIBUTE_READONLY) {
    Fail(kMarkedReadOnly);
  } else if (!(existing & FILE_ATTRIBUTE_DIRECTORY)) {
    // The earlier file's attributes and permissions go over to the new one.
    placed = ReplaceFileW(name.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr) != 0 ||
             MoveFileExW(temporary.c_str(), name.c_str(), kMove | MOVEFILE_REPLACE_EXISTING) != 0;
  } else {
    Fail(ERROR_ACCESS_DENIED);  // a folder at the name
  }
  if (placed) {
    Forget(temporary);
    temporary_.clear();
  }
  return placed;
}

void WindowsStagedFile::Discard() {
  CloseHeld();
  if (!temporary_.empty()) {
    const std::wstring temporary = WideFromUtf8(temporary_);
    DeleteFileW(temporary.c_str());
    Forget(temporary);
  }
  temporary_.clear();
}

std::unique_ptr<StagedFile> NewStagedFile() {
  return std::make_unique<WindowsStagedFile>();
}

}  // namespace quorvella::native
