#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvella {

// The sizes by which a split divides its work, chosen for large books; each split is given its
// own (SplitRequest::tuning). Tests make them small, so that small books take every path:
// several writer threads, parts copied while their end is still looked for, bytes copied by the
// system, a character carried from one piece read to the next.
struct SplitTuning {
  // How much of a book's start tells its form and how its lines end, until the rest of the
  // book, copied into the parts, says otherwise.
  int32_t start_peek = 64 << 10;
  // Another writer thread pays for itself with this much to copy,
  int64_t bytes_per_writer = 16 << 20;
  // or this many files to make: some of the work of making a file and putting it in place is
  // done at once on several cores.
  size_t files_per_writer = 1000;
  // A long part is copied in pieces of this size, so that all cores share it.
  int32_t chunk_bytes = 8 << 20;
  // Each read and write moves this much: small enough to stay in the cache between the two.
  int32_t buffer_bytes = 128 << 10;
  // Bytes known to need no look are handed to the system to copy only from this many on.
  int32_t least_system_copy = 1 << 20;
  // How often a long search for a cut tells how far it has come, and the shortest run of bytes
  // of 0x80 and above that it tells of.
  int32_t report_step = 1 << 20;
  // Cutting by a rule reads the text this much at a time (by size, after a first look of
  // `rule_first_look` bytes near where a part's size is reached); both even, so that no UTF-16
  // unit spans two reads.
  int32_t rule_block = 1 << 16;
  int32_t rule_first_look = 4096;
  // Planned parts are queued for the writers this many at a time, so that the writers start
  // while the plan goes on; a plan that reads the whole text copies a chunk itself whenever
  // more than `chunks_left_to_writers` wait for them.
  size_t parts_queued_at_once = 256;
  size_t chunks_left_to_writers = 256;
};

// For tests: `hook` runs in every split once the book is read, before the book is looked at,
// so that a test can change the book under the split; an empty one runs nothing.
void SetBookReadHook(std::function<void()> hook);
void RunBookReadHook();

}  // namespace quorvella
