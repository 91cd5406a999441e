#include "split/part_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "split/messages.h"
#include "values/memory.h"

namespace quorvella {
namespace {

constexpr size_t kMostWriters = 4;
// Another thread pays for itself only with this much to copy: making files in one folder is
// done one at a time by the system, and threads that wait for it only slow each other.
constexpr int64_t kBytesPerWriter = 16 << 20;
// A long part is copied in pieces of this size, so that all cores share it.
constexpr int32_t kChunkBytes = 8 << 20;
// Each read and write moves this much: small enough to stay in the cache between the two.
constexpr int32_t kBufferBytes = 128 << 10;

// What the writers have seen so far, shared among them.
struct SharedScan {
  std::atomic<bool> may_end_early{false};
  std::atomic<bool> has_crlf{false};
  std::atomic<bool> has_lf{false};
};

// Looks at one piece of the book's bytes while it is in the cache on its way out. `before` is
// the byte that stood before the piece in the book (0 at its start).
bool LooksLikeText(const char* data, size_t size, char before, SharedScan& scan) {
  if (std::memchr(data, 0x00, size) || std::memchr(data, 0x1A, size)) {
    scan.may_end_early.store(true, std::memory_order_relaxed);
    return false;
  }
  if (!scan.has_lf.load(std::memory_order_relaxed) && std::memchr(data, '\n', size)) {
    scan.has_lf.store(true, std::memory_order_relaxed);
  }
  if (!scan.has_crlf.load(std::memory_order_relaxed) &&
      ((before == '\r' && data[0] == '\n') ||
       std::string_view(data, size).find("\r\n") != std::string_view::npos)) {
    scan.has_crlf.store(true, std::memory_order_relaxed);
  }
  return true;
}

// One piece of the copying: bytes [offset, offset + count) of one part's content. The first
// piece of a part also makes its file and writes its header.
struct Chunk {
  size_t part;
  int32_t offset;
  int32_t count;
};

struct ChunkQueue {
  std::vector<Chunk> chunks;
  std::atomic<size_t> next{0};
};

enum FileState : int { kPending, kOpen, kFailed };

struct PartProgress {
  // Writes to one file are made one at a time by the system: threads sharing a part take
  // turns here, sleeping, instead of spinning in the system while the other writes.
  std::mutex writing;
  std::atomic<int> file{kPending};
  std::atomic<int32_t> chunks_left{0};
  std::atomic<bool> failed{false};
};

}  // namespace

StagedParts::StagedParts(const Text& book, const std::vector<PartFile>& parts)
    : parts_(parts), files_(new StagedFile[parts.size()]), written_(parts.size(), 0) {
  // Every part's first piece comes first, then every part's second, and so on: threads copy
  // different files at once, where writing one file from two would have them wait on each other.
  std::unique_ptr<PartProgress[]> progress(new PartProgress[parts.size()]);
  int64_t total = 0;
  int32_t longest = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    total += parts[i].content.size();
    longest = std::max(longest, parts[i].content.size());
  }
  // Short parts (a piece each) are mostly the making of a file, long ones mostly copying.
  // Threads that make files in one folder at once, or write one file at once, wait on each
  // other in the system; so one thread makes the short parts while the others copy the long
  // ones, each turning to the other queue once its own is empty.
  ChunkQueue long_queue;
  ChunkQueue short_queue;
  for (int32_t offset = 0; offset == 0 || offset < longest; offset += kChunkBytes) {
    for (size_t i = 0; i < parts.size(); ++i) {
      const int32_t size = parts[i].content.size();
      if (offset > 0 && offset >= size) continue;
      const Chunk chunk{i, offset, std::min(kChunkBytes, size - offset)};
      (offset == 0 && size <= kBufferBytes ? short_queue : long_queue).chunks.push_back(chunk);
      progress[i].chunks_left.fetch_add(1, std::memory_order_relaxed);
    }
  }

  SharedScan scan;
  const auto copy_chunk = [&](const Chunk& chunk, char* buffer) {
    const PartFile& part = parts[chunk.part];
    PartProgress& state = progress[chunk.part];
    StagedFile& file = files_[chunk.part];
    const std::string_view header = part.with_header ? kPartHeader.view() : std::string_view();
    size_t prefix = 0;  // header bytes in the buffer, written with the first piece
    if (chunk.offset == 0) {
      const bool created = !state.failed.load() && file.Create(part.name);
      if (created) {
        if (!header.empty()) std::memcpy(buffer, header.data(), header.size());
        prefix = header.size();
      }
      state.file.store(created ? kOpen : kFailed);
      state.file.notify_all();
      if (!created) state.failed.store(true);
    } else {
      state.file.wait(kPending);
    }
    const SharedBytes& content = part.content.bytes();
    const int64_t content_offset = part.content.data() - book.data();
    bool ok = state.file.load() == kOpen && !state.failed.load();
    const int32_t end = chunk.offset + chunk.count;
    const int64_t chunk_in_book = content_offset + chunk.offset;
    char before =
        ok && chunk.count > 0 && chunk_in_book > 0 ? book.data()[chunk_in_book - 1] : '\0';
    for (int32_t at = chunk.offset; ok && at < end;) {
      const int32_t piece = std::min<int32_t>(kBufferBytes, end - at);
      ok = content.Read(at, piece, buffer + prefix) &&
           LooksLikeText(buffer + prefix, static_cast<size_t>(piece), before, scan);
      before = buffer[prefix + static_cast<size_t>(piece) - 1];
      if (ok) {
        const int64_t file_offset =
            chunk.offset == 0 && at == 0 ? 0 : static_cast<int64_t>(header.size()) + at;
        std::lock_guard lock(state.writing);
        ok = file.WriteAt(file_offset, std::string_view(buffer, prefix + piece));
      }
      prefix = 0;
      at += piece;
    }
    if (ok && chunk.count == 0 && prefix > 0) {
      ok = file.WriteAt(0, std::string_view(buffer, prefix));  // a part of its header alone
    }
    if (!ok) state.failed.store(true);
    if (state.chunks_left.fetch_sub(1) == 1 && state.file.load() == kOpen) {
      const bool finished = file.Finish() && !state.failed.load();
      if (!finished) file.Discard();
      written_[chunk.part] = finished;
    }
  };
  const auto copy_chunks = [&](ChunkQueue& first, ChunkQueue& then) {
    std::unique_ptr<char, decltype(&std::free)> buffer(
        static_cast<char*>(AllocateBytes(kBufferBytes + kPartHeader.size())), &std::free);
    for (ChunkQueue* queue : {&first, &then}) {
      for (size_t i; (i = queue->next.fetch_add(1)) < queue->chunks.size();) {
        const Chunk& chunk = queue->chunks[i];
        // Once the book turns out not to be text to its end, the rest is not copied, but
        // every chunk is still counted, so that each part's file is closed.
        if (scan.may_end_early.load(std::memory_order_relaxed)) {
          progress[chunk.part].failed.store(true);
        }
        copy_chunk(chunk, buffer.get());
      }
    }
  };
  const size_t helpers = std::min<size_t>({std::thread::hardware_concurrency(), kMostWriters,
                                           long_queue.chunks.size() + short_queue.chunks.size(),
                                           static_cast<size_t>(total / kBytesPerWriter) + 1});
  std::vector<std::thread> threads;
  for (size_t i = 1; i < helpers; ++i) {
    try {
      // The first helper makes the short parts; the others copy with this thread.
      ChunkQueue& first = i == 1 ? short_queue : long_queue;
      ChunkQueue& then = i == 1 ? long_queue : short_queue;
      threads.emplace_back(copy_chunks, std::ref(first), std::ref(then));
    } catch (const std::system_error&) {
      break;  // the threads that could be started do the work
    }
  }
  copy_chunks(long_queue, short_queue);
  for (std::thread& thread : threads) thread.join();
  scan_ = {scan.may_end_early.load(), scan.has_crlf.load(), scan.has_lf.load()};
}

StagedParts::~StagedParts() {
  Discard();
}

std::vector<Text> StagedParts::Commit() {
  std::vector<Text> failed;
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (!written_[i] || !files_[i].Commit()) failed.push_back(parts_[i].name);
    written_[i] = 0;
  }
  return failed;
}

void StagedParts::Discard() {
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (written_[i]) files_[i].Discard();
    written_[i] = 0;
  }
}

}  // namespace quorvella
