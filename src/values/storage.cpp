/*
 * Reference-counted byte storage, and views onto it. A Storage block counts its holders, and
 * Release destroys it when the last one lets go; a heap block frees the single allocation that
 * holds both its header and its bytes. SharedBytes is a pointer, a size and a streaming piece size
 * into an owner, or into bytes with no owner. Copies retain the owner, destruction releases it,
 * and slices share it. Streaming and reading go through the owner's virtual methods, whose
 * defaults here hand out bytes in place or copy them.
 */
#include "values/storage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "values/memory.h"

namespace quorvella {
namespace {

// A heap block: the header and the bytes in one allocation.
class HeapStorage final : public Storage {
 public:
  // The bytes begin right after the header, in the same allocation NewHeap made.
  char* bytes() { return reinterpret_cast<char*>(this + 1); }

 private:
  // Built by placement new in memory from AllocateBytes, so it is destroyed in place and freed
  // rather than deleted.
  void Destroy() override {
    this->~HeapStorage();
    std::free(this);
  }
};

}  // namespace

Storage* Storage::NewHeap(int64_t size, char** bytes) {
  // One block holds the header and then `size` bytes: a size of 100 asks for sizeof(HeapStorage) +
  // 100.
  void* block = AllocateBytes(static_cast<int64_t>(sizeof(HeapStorage)) + size);
  auto* heap = new (block) HeapStorage();
  *bytes = heap->bytes();
  return heap;
}

void Storage::Release() {
  // fetch_sub gives the count before the decrement, so 1 means this was the last holder.
  // Acquire-release makes the other holders' earlier writes visible before Destroy.
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
}

namespace {

// Hands the sink at most `piece` bytes at a time, so a size of 10 with a piece of 4 gives 4, 4, 2.
// It stops at the first false.
bool StreamInPlace(const char* data, size_t size, const ChunkSink& sink, size_t piece) {
  for (size_t done = 0; done < size;) {
    const size_t count = std::min(size - done, piece);
    if (!sink(data + done, count)) return false;
    done += count;
  }
  return true;
}

}  // namespace

bool Storage::Stream(const char* data, size_t size, const ChunkSink& sink, size_t piece) const {
  return StreamInPlace(data, size, sink, piece);
}

bool Storage::StreamByReading(const char* data, size_t size, const ChunkSink& sink,
                              size_t piece) const {
  // One piece in size, or less when the whole range is shorter.
  std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(AllocateBytes(static_cast<int64_t>(std::min(size, piece)))), &std::free);
  for (size_t done = 0; done < size;) {
    const size_t count = std::min(size - done, piece);
    if (!Read(data + done, count, buffer.get()) || !sink(buffer.get(), count)) return false;
    done += count;
  }
  return true;
}

bool Storage::Read(const char* data, size_t size, char* buffer) const {
  std::memcpy(buffer, data, size);
  return true;
}

void Storage::Evict(const char*, size_t) const {}

bool Storage::Intact() const {
  return true;
}

void Storage::Destroy() {
  delete this;
}

SharedBytes SharedBytes::Copy(std::string_view bytes) {
  // Empty input gives a value with no owner and allocates nothing.
  if (bytes.empty()) return {};
  char* target = nullptr;
  Storage* heap = Storage::NewHeap(static_cast<int64_t>(bytes.size()), &target);
  std::memcpy(target, bytes.data(), bytes.size());
  return {heap, target, static_cast<int32_t>(bytes.size())};
}

SharedBytes::SharedBytes(const SharedBytes& other)
    : owner_(other.owner_), data_(other.data_), size_(other.size_), piece_(other.piece_) {
  if (owner_) owner_->Retain();
}

// Leaves the source empty, with the default piece, so its destructor releases nothing.
SharedBytes::SharedBytes(SharedBytes&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      piece_(std::exchange(other.piece_, kStreamPiece)) {}

// Taking `other` by value serves both copy and move assignment. The old contents are released when
// `other` goes.
SharedBytes& SharedBytes::operator=(SharedBytes other) noexcept {
  std::swap(owner_, other.owner_);
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(piece_, other.piece_);
  return *this;
}

SharedBytes SharedBytes::StreamedBy(int32_t piece) const {
  SharedBytes streamed = *this;
  // A piece below 1 becomes 1, so streaming always advances.
  streamed.piece_ = std::max(piece, 1);
  return streamed;
}

SharedBytes::~SharedBytes() {
  if (owner_) owner_->Release();
}

SharedBytes SharedBytes::Slice(int32_t offset, int32_t count) const {
  if (count <= 0) return {};
  // Retained for the reference the slice holds and releases in its destructor.
  if (owner_) owner_->Retain();
  SharedBytes slice(owner_, data_ + offset, count);
  slice.piece_ = piece_;
  return slice;
}

bool SharedBytes::Stream(int32_t offset, int32_t count, const ChunkSink& sink) const {
  if (count <= 0) return true;
  const auto piece = static_cast<size_t>(piece_);
  // Bytes without an owner are handed out in place.
  if (!owner_) return StreamInPlace(data_ + offset, static_cast<size_t>(count), sink, piece);
  return owner_->Stream(data_ + offset, static_cast<size_t>(count), sink, piece);
}

bool SharedBytes::Read(int32_t offset, int32_t count, char* buffer) const {
  if (count <= 0) return true;
  if (!owner_) {
    std::memcpy(buffer, data_ + offset, static_cast<size_t>(count));
    return true;
  }
  return owner_->Read(data_ + offset, static_cast<size_t>(count), buffer);
}

void SharedBytes::Evict(int32_t offset, int32_t count) const {
  if (owner_ && count > 0) owner_->Evict(data_ + offset, static_cast<size_t>(count));
}

}  // namespace quorvella
