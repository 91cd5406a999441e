#include "values/posix_temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "values/temporary_names.h"

namespace quorvella::posix {
namespace {

constexpr size_t kLeafBytes = kMostTemporaryLeaf;

uint32_t OwnHostTag() {
  static const uint32_t tag = [] {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return HostTag(host);
  }();
  return tag;
}

// The start of every name this process gives.
const std::string& OwnPrefix() {
  static const std::string prefix = TemporaryPrefix(OwnHostTag(), static_cast<uint64_t>(getpid()));
  return prefix;
}

// The remembered files, read by the signal handler: fixed slots whose state is claimed before
// their bytes change, so that the handler never waits for a lock. Folders are kept once each
// and never freed, since the handler may be reading one at any time.
enum SlotState : int { kFree, kBusy, kSet };
struct Slot {
  std::atomic<int> state{kFree};
  int folder = 0;
  char leaf[kLeafBytes] = {};
};
constexpr int kSlots = 16384;
constexpr int kFolders = 64;
Slot slots[kSlots];
std::atomic<const char*> folders[kFolders];
std::atomic<int> next_slot{0};
char own_prefix[kLeafBytes];
std::atomic<bool> ending{false};  // told to end: no more files are made
std::atomic<int> making{0};       // temporary files being made (see MakingTemporary)
size_t own_prefix_size = 0;

int FolderNumber(const std::string& folder) {
  for (int i = 0; i < kFolders; ++i) {
    const char* known = folders[i].load(std::memory_order_acquire);
    if (known && folder == known) return i;
    if (!known) {
      char* copy = strdup(folder.c_str());
      if (!copy) return -1;
      const char* expected = nullptr;
      if (folders[i].compare_exchange_strong(expected, copy)) return i;
      std::free(copy);
      if (folder == expected) return i;
    }
  }
  return -1;
}

void RemoveRemembered() {
  char path[PATH_MAX + kLeafBytes];
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) != kSet) continue;
    const char* folder = folders[slot.folder].load(std::memory_order_acquire);
    const size_t folder_size = folder ? std::strlen(folder) : 0;
    if (folder_size >= PATH_MAX) continue;
    std::memcpy(path, folder, folder_size);
    std::memcpy(path + folder_size, slot.leaf, kLeafBytes);
    path[folder_size + kLeafBytes - 1] = '\0';
    // Only names of this process: a slot changing under this read still holds one.
    if (std::strncmp(path + folder_size, own_prefix, own_prefix_size) == 0) unlink(path);
  }
}

// The exit signals, held back on a thread while it makes a temporary file.
sigset_t ExitSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, number);
  return set;
}

void OnExitSignal(int number) {
  ending.store(true);
  // Files begun before are made (and remembered) within moments; none begins from now on. This
  // thread makes none: the signal is held back while it does.
  constexpr int kMostWaits = 1000;
  const timespec pause{0, 1'000'000};
  for (int wait = 0; wait < kMostWaits && making.load() > 0; ++wait) nanosleep(&pause, nullptr);
  RemoveRemembered();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  raise(number);  // delivered with its own effect once this handler returns
}

}  // namespace

bool Ending() {
  return ending.load(std::memory_order_relaxed);
}

MakingTemporary::MakingTemporary() {
  const sigset_t exit_signals = ExitSignals();
  pthread_sigmask(SIG_BLOCK, &exit_signals, &before_);
  making.fetch_add(1);
  // After the count: a handler that has not seen it has set `ending` for this load to see.
  allowed_ = !ending.load();
  if (!allowed_) making.fetch_sub(1);
}

MakingTemporary::~MakingTemporary() {
  if (allowed_) making.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

std::string TemporaryName(const std::string& folder) {
  return folder + NewTemporaryLeaf(OwnPrefix());
}

int RememberTemporary(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t leaf_at = slash == std::string::npos ? 0 : slash + 1;
  if (path.size() - leaf_at >= kLeafBytes) return -1;
  const int folder = FolderNumber(path.substr(0, leaf_at));
  if (folder < 0) return -1;
  const int start = next_slot.fetch_add(1, std::memory_order_relaxed);
  for (int probe = 0; probe < kSlots; ++probe) {
    const int i = static_cast<int>((static_cast<unsigned>(start) + probe) % kSlots);
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
    slots[i].folder = folder;
    std::memset(slots[i].leaf, 0, kLeafBytes);
    std::memcpy(slots[i].leaf, path.data() + leaf_at, path.size() - leaf_at);
    slots[i].state.store(kSet, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporary(int ticket) {
  if (ticket >= 0) slots[ticket].state.store(kFree, std::memory_order_release);
}

void InstallExitSignalCleanup() {
  const std::string prefix = OwnPrefix();
  std::memcpy(own_prefix, prefix.c_str(), prefix.size() + 1);
  own_prefix_size = prefix.size();
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    sigaction(number, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // started so that it does not end on it
    struct sigaction action {};
    action.sa_handler = &OnExitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
}

void RemoveLeftTemporaries(const std::string& folder) {
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (!directory) return;
  while (const dirent* entry = readdir(directory)) {
    const std::optional<TemporaryOwner> owner = OwnerOfTemporary(entry->d_name);
    if (!owner || owner->host_tag != OwnHostTag() || owner->process == 0 ||
        owner->process > static_cast<uint64_t>(INT_MAX)) {
      continue;
    }
    const auto pid = static_cast<pid_t>(owner->process);
    if (pid == getpid()) continue;
    // Only once its process is gone: a run still going on keeps its files.
    if (kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

}  // namespace quorvella::posix
