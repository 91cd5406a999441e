#include "split/part_writer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "split/messages.h"

namespace quorvella {
namespace {

constexpr size_t kMostWriters = 4;

// What the writers have seen so far, shared among them.
struct SharedScan {
  std::atomic<bool> may_end_early{false};
  std::atomic<bool> has_crlf{false};
  std::atomic<bool> has_lf{false};
};

// Looks at one piece of a part's bytes while it is in the cache on its way out. `before` is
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

bool WritePart(const Text& book, const PartFile& part, StagedFile& file, SharedScan& scan) {
  if (!file.Create(part.name)) return false;
  if (part.with_header) file.Write(kPartHeader.view());
  const SharedBytes& content = part.content.bytes();
  bool copied = true;
  if (content.size() > 0) {
    const int64_t offset = part.content.data() - book.data();
    char before = offset > 0 ? book.data()[offset - 1] : '\0';
    copied = content.Stream(0, content.size(), [&](const char* data, size_t size) {
      if (!LooksLikeText(data, size, before, scan)) return false;
      before = data[size - 1];
      return file.Write(std::string_view(data, size));
    });
  }
  if (!file.Finish() || !copied) {
    file.Discard();
    return false;
  }
  return true;
}

}  // namespace

StagedParts::StagedParts(const Text& book, const std::vector<PartFile>& parts)
    : parts_(parts), files_(new StagedFile[parts.size()]), written_(parts.size(), 0) {
  SharedScan scan;
  std::atomic<size_t> next{0};
  const auto write_parts = [&] {
    for (size_t i; !scan.may_end_early.load(std::memory_order_relaxed) &&
                   (i = next.fetch_add(1)) < parts.size();) {
      written_[i] = WritePart(book, parts[i], files_[i], scan);
    }
  };
  const size_t helpers =
      std::min<size_t>({std::thread::hardware_concurrency(), kMostWriters, parts.size()});
  std::vector<std::thread> threads;
  for (size_t i = 1; i < helpers; ++i) {
    try {
      threads.emplace_back(write_parts);
    } catch (const std::system_error&) {
      break;  // the threads that could be started do the work
    }
  }
  write_parts();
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
