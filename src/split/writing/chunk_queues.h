#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvella {

// One piece of the copying: bytes [offset, offset + count) of one part's content. The first
// piece of a part also makes its file and writes its header. A piece that the plan found to
// hold only bytes of 0x80 and above, or looked at itself, need not be looked at: the system may
// copy it itself.
struct Chunk {
  size_t part;
  int32_t offset;
  int32_t count;
  bool all_high = false;
};

// The chunks waiting for a writer. Short parts (a piece each) are mostly the making of a file,
// long ones mostly copying, and threads that write one file at once wait on each other in the
// system: so one thread starts on the short parts while the others copy the long ones, each
// turning to the other queue once its own is empty.
class ChunkQueues {
 public:
  // A part's chunks are added in the order of their offsets.
  void Add(std::vector<Chunk> shorts, std::vector<Chunk> longs) {
    {
      std::lock_guard lock(mutex_);
      short_.insert(short_.end(), shorts.begin(), shorts.end());
      long_.insert(long_.end(), longs.begin(), longs.end());
    }
    added_.notify_all();
  }

  // No chunk is added after this.
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    added_.notify_all();
  }

  // The next chunk, from the short queue first or the long one first; waits while both are
  // empty and more may come. Nothing once they are closed and empty.
  std::optional<Chunk> Take(bool short_first) {
    std::unique_lock lock(mutex_);
    added_.wait(lock, [this] { return closed_ || !short_.empty() || !long_.empty(); });
    for (std::deque<Chunk>* queue :
         {short_first ? &short_ : &long_, short_first ? &long_ : &short_}) {
      if (!queue->empty()) {
        const Chunk chunk = queue->front();
        queue->pop_front();
        return chunk;
      }
    }
    return std::nullopt;
  }

  // The next chunk, without waiting, while more than `left` are queued: a thread with other
  // work takes some of the copying when the writers fall behind.
  std::optional<Chunk> TakeIfMoreThan(size_t left) {
    std::lock_guard lock(mutex_);
    if (short_.size() + long_.size() <= left) return std::nullopt;
    std::deque<Chunk>& queue = long_.empty() ? short_ : long_;
    const Chunk chunk = queue.front();
    queue.pop_front();
    return chunk;
  }

 private:
  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<Chunk> short_;
  std::deque<Chunk> long_;
  bool closed_ = false;
};

}  // namespace quorvella
