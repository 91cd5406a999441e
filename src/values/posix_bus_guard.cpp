#include "values/posix_bus_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace quorvella::posix {
namespace {

// The guarded ranges, read by the signal handler: fixed slots of atomics, so that the handler
// never waits for a lock nor reads a range half written.
struct GuardSlot {
  std::atomic<bool> taken{false};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> tripped{false};
};

constexpr int kSlots = 64;
GuardSlot slots[kSlots];
struct sigaction previous_action {};
// Learnt when the handler is installed: the handler itself calls nothing but the system.
uintptr_t page_size = 4096;

void OnBusError(int number, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (GuardSlot& slot : slots) {
    const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    const uintptr_t end = slot.end.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= end) continue;
    const uintptr_t from = address / page_size * page_size;
    // Whatever was cut off is gone from here on: zeros for the rest, in one step. (mmap is
    // not on POSIX's list of calls safe in a handler, but on Linux it is the bare system
    // call, taking no lock of the process.)
    mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    slot.tripped.store(true, std::memory_order_release);
    return;
  }
  if (previous_action.sa_flags & SA_SIGINFO) {
    previous_action.sa_sigaction(number, info, context);
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(number);
  } else {
    // Not ours: the faulting read runs again and the process ends as it would have.
    signal(SIGBUS, SIG_DFL);
  }
}

void InstallHandler() {
  page_size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_action);
}

}  // namespace

bool BusGuard::Watch(const void* base, size_t length) {
  static std::once_flag installed;
  std::call_once(installed, &InstallHandler);
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!slots[i].taken.compare_exchange_strong(expected, true)) continue;
    slots[i].tripped.store(false);
    slots[i].end.store(reinterpret_cast<uintptr_t>(base) + length, std::memory_order_release);
    slots[i].begin.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
    slot_ = i;
    return true;
  }
  return false;
}

void BusGuard::Release() {
  if (slot_ < 0) return;
  slots[slot_].begin.store(0, std::memory_order_release);
  slots[slot_].end.store(0, std::memory_order_release);
  slots[slot_].taken.store(false, std::memory_order_release);
  slot_ = -1;
}

bool BusGuard::Tripped() const {
  return slot_ >= 0 && slots[slot_].tripped.load(std::memory_order_acquire);
}

}  // namespace quorvella::posix
