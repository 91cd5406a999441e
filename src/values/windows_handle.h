#pragma once

#include <windows.h>

#include <utility>

namespace quorvella {

// A kernel handle (a file, a mapping, a process, a thread), closed with CloseHandle when it
// goes; none is held for null and INVALID_HANDLE_VALUE alike.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up to the caller, who closes it.
  HANDLE release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

}  // namespace quorvella
