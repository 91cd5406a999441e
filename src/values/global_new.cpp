// The programs' operator new: memory that cannot be had goes to the out-of-memory handler
// with the size asked for, as every value's memory does, instead of an exception that would
// end the program without a word. Linked into the programs, not into the libraries.

#include <cstdlib>
#include <new>

#include "values/memory.h"

void* operator new(std::size_t size) {
  return quorvella::AllocateBytes(static_cast<int64_t>(size));
}

void* operator new[](std::size_t size) {
  return quorvella::AllocateBytes(static_cast<int64_t>(size));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete[](void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
