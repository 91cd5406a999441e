#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace quorvella {

// Takes the bytes of a value piece by piece, in order; false stops the pieces.
using ChunkSink = std::function<bool(const char* data, size_t size)>;

// The most bytes a value hands to a ChunkSink at once, unless it is given another size: small
// enough to stay in the cache between read and use.
inline constexpr int32_t kStreamPiece = 128 << 10;

// The block that owns the bytes behind Text and ByteSet values. Values are immutable views
// into a block, so cutting a value (left, right, middle) shares the block instead of copying.
// A block is either a heap buffer or a read-only mapping of a file.
class Storage {
 public:
  // A new heap block of `size` bytes for the caller to fill before sharing it.
  static Storage* NewHeap(int64_t size, char** bytes);

  void Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release();

  // Hands bytes [data, data + size) of this block to `sink`, at most `piece` bytes at a time.
  // A heap block hands them over where they are; a mapped file reads them through a buffer of
  // that size, so that a pass over a large file neither maps its pages in nor holds them. False
  // when a read fails or `sink` stops.
  virtual bool Stream(const char* data, size_t size, const ChunkSink& sink, size_t piece) const;
  // Copies bytes [data, data + size) of this block into `buffer`, the way Stream reads them;
  // false when the read fails.
  virtual bool Read(const char* data, size_t size, char* buffer) const;
  // Lets go of the memory that bytes [data, data + size) hold in this process, where they can
  // be had again (a mapped file's pages); nothing for a heap block.
  virtual void Evict(const char* data, size_t size) const;
  // Whether the bytes are still those that were read: false once a mapped file has changed
  // or been cut short since it was mapped, or a read of it failed. Always true on the heap.
  virtual bool Intact() const;

 protected:
  Storage() = default;
  // Stream for a block whose bytes are read rather than looked at in place: a small buffer at a
  // time, filled with Read.
  bool StreamByReading(const char* data, size_t size, const ChunkSink& sink, size_t piece) const;
  virtual ~Storage() = default;
  virtual void Destroy();

 private:
  std::atomic<int32_t> refs_{1};
};

// Shared bytes: a counted reference to a block and the range of it that a value holds.
// Null (no block) with size 0 stands for the empty value; literals have no block either.
class SharedBytes {
 public:
  SharedBytes() = default;
  SharedBytes(Storage* adopted, const char* data, int32_t size)
      : owner_(adopted), data_(data), size_(size) {}
  // The same bytes, handed to a ChunkSink `piece` bytes at a time (at least one), as are its
  // slices.
  SharedBytes StreamedBy(int32_t piece) const;
  static SharedBytes Static(const char* data, int32_t size) { return {nullptr, data, size}; }
  // A heap copy of `bytes`.
  static SharedBytes Copy(std::string_view bytes);

  SharedBytes(const SharedBytes& other);
  SharedBytes(SharedBytes&& other) noexcept;
  SharedBytes& operator=(SharedBytes other) noexcept;
  ~SharedBytes();

  const char* data() const { return size_ ? data_ : ""; }
  int32_t size() const { return size_; }
  std::string_view view() const { return {data(), static_cast<size_t>(size_)}; }
  // Bytes [offset, offset + count) of this value, sharing its block; the caller keeps them in
  // range.
  SharedBytes Slice(int32_t offset, int32_t count) const;
  // Hands bytes [offset, offset + count) to `sink` in pieces (of kStreamPiece bytes, or as
  // StreamedBy says); see Storage::Stream.
  bool Stream(int32_t offset, int32_t count, const ChunkSink& sink) const;
  // Copies bytes [offset, offset + count) into `buffer`; see Storage::Read.
  bool Read(int32_t offset, int32_t count, char* buffer) const;
  void Evict(int32_t offset, int32_t count) const;
  bool Intact() const { return !owner_ || owner_->Intact(); }
  // The block that holds the bytes; null for literals and the empty value.
  const Storage* storage() const { return owner_; }

 private:
  Storage* owner_ = nullptr;
  const char* data_ = nullptr;
  int32_t size_ = 0;
  int32_t piece_ = kStreamPiece;
};

}  // namespace quorvella
