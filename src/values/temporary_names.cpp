/*
 * Builds and parses the names of the program's temporary files. HostTag hashes a host name to 32
 * bits, TemporaryPrefix formats that tag and a process number, and NewTemporaryLeaf appends a
 * 12-digit hex serial and ".tmp". OwnerOfTemporary reads a leaf back into its tag and process, but
 * only when the whole name has exactly that shape.
 */
#include "values/temporary_names.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <random>

namespace quorvella {
namespace {

constexpr char kPrefix[] = ".quorvella-";
constexpr char kSuffix[] = ".tmp";

}  // namespace

uint32_t HostTag(std::string_view host_name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  // Each byte is XORed in and then multiplied by the prime, so an empty name yields the starting
  // value 2166136261.
  for (const char c : host_name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

std::string TemporaryPrefix(uint32_t host_tag, uint64_t process) {
  char prefix[kMostTemporaryLeaf];
  std::snprintf(prefix, sizeof prefix, "%s%08" PRIx32 "-%" PRIu64 "-", kPrefix, host_tag, process);
  return prefix;
}

std::string NewTemporaryLeaf(const std::string& prefix) {
  // Spread over 48 bits from a random start, so that names of one process seldom meet one left
  // by an earlier process of the same number.
  static std::atomic<uint64_t> counter{std::random_device()()};
  char serial[24];
  // Masking to 48 bits keeps the serial at exactly 12 hex digits, which is the width
  // OwnerOfTemporary's pattern accepts.
  const uint64_t next = counter.fetch_add(0x9E3779B97F4A7C15ULL) & 0xFFFFFFFFFFFFULL;
  std::snprintf(serial, sizeof serial, "%012" PRIx64, next);
  return prefix + serial + kSuffix;
}

std::optional<TemporaryOwner> OwnerOfTemporary(std::string_view leaf) {
  if (leaf.size() >= kMostTemporaryLeaf) return std::nullopt;
  const std::string name(leaf);
  unsigned tag = 0;
  unsigned long long process = 0;
  int consumed = 0;
  // If the match stops before %n, consumed stays 0 and name[0] is '.', so the name is rejected.
  // Any text after ".tmp" is rejected the same way.
  if (std::sscanf(name.c_str(), ".quorvella-%8x-%llu-%*12[0-9a-f].tm%*[p]%n", &tag, &process,
                  &consumed) != 2 ||
      name[static_cast<size_t>(consumed)] != '\0') {
    return std::nullopt;
  }
  return TemporaryOwner{tag, process};
}

}  // namespace quorvella
