#pragma once

#include <cstddef>

namespace quorvella::posix {

// Keeps a file mapping from ending the process when its file is cut short under it: a read of
// a page that no longer has a file behind it raises SIGBUS, and the guard then puts zeros in
// place of the rest of the mapping and remembers that it did. Bus errors at any other address
// go on to whatever handled them before.
class BusGuard {
 public:
  // Guards [base, base + length); gives false when no more mappings can be guarded.
  bool Watch(const void* base, size_t length);
  // Stops guarding; the mapping is about to go.
  void Release();
  // Whether a read of the mapping found its file cut short.
  bool Tripped() const;

 private:
  int slot_ = -1;
};

}  // namespace quorvella::posix
