#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella {

// The program's own temporary files, on every system, are named
// ".quorvella-<host>-<process>-<serial>.tmp": a later run can tell which of them a run on this
// host that is no longer running left behind.

// The longest such name, and a little room.
constexpr size_t kMostTemporaryLeaf = 64;

// The tag of the host named `host_name` (in UTF-8) in the names.
uint32_t HostTag(std::string_view host_name);
// ".quorvella-<host>-<process>-": the start of every name a process gives.
std::string TemporaryPrefix(uint32_t host_tag, uint64_t process);
// A new name of the process of `prefix`: the prefix, a serial number and ".tmp".
std::string NewTemporaryLeaf(const std::string& prefix);

// Who made a temporary file: its host's tag and its process.
struct TemporaryOwner {
  uint32_t host_tag = 0;
  uint64_t process = 0;
};
// The maker of the file named `leaf`; nothing for a name that is not one of the program's.
std::optional<TemporaryOwner> OwnerOfTemporary(std::string_view leaf);

}  // namespace quorvella
