#include "split/writing/part_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "split/encodings/codec.h"
#include "split/writing/chunk_queues.h"
#include "split/writing/on_threads.h"
#include "values/memory.h"

namespace quorvella {
namespace {

constexpr size_t kMostWriters = 4;
constexpr size_t kNoPart = std::numeric_limits<size_t>::max();
// Bytes read on each side of a chunk, for the characters and line breaks that cross its ends.
constexpr int64_t kContextBytes = 3;

// How many threads pay for themselves, as many as there are cores and up to four; no more than
// the files the process may still open at once, one for each thread (at least one: a split is
// refused before writing when none may be opened).
size_t ThreadsFor(int64_t bytes, size_t files, const SplitTuning& tuning) {
  const auto work = static_cast<size_t>(std::max<int64_t>(bytes / tuning.bytes_per_writer, 0));
  int64_t limit = 0;
  const auto openable =
      static_cast<size_t>(std::max(FilesOpenableAtOnce(static_cast<int>(kMostWriters), &limit), 1));
  return std::min<size_t>({std::max(std::thread::hardware_concurrency(), 1u), kMostWriters,
                           openable, std::max(work, files / tuning.files_per_writer) + 1});
}

enum FileState : int { kPending, kOpen, kFailed };

}  // namespace

// One part of a split, from its plan to its place.
struct StagedPart {
  // Its bytes in the book as far as the plan knows them; read and written by the planning
  // thread only.
  SharedBytes planned;
  // Where its file goes and where its bytes start in the book: set before its first chunk is
  // queued, and not changed after.
  Text name;
  bool with_header = false;
  HeaderBreak header_break = HeaderBreak::kNone;
  int64_t start = 0;
  // Writes to one file are made one at a time by the system: threads sharing a part take
  // turns here, sleeping, instead of spinning in the system while the other writes.
  std::mutex writing;
  std::atomic<int> file_state{kPending};
  std::condition_variable opened;  // file_state has left kPending
  // Its chunks not written yet, and one more while its end is still being looked for.
  std::atomic<int32_t> chunks_left{0};
  std::atomic<bool> failed{false};
  // Every byte of it was looked at by the plan: it is copied without a look.
  bool looked_by_plan = false;
  // The temporary file beside its name, and whether all its bytes are in it: set by the thread
  // that closes the file, read once the writers are done.
  StagedFile file;
  bool written = false;
  // Written in another encoding: its converter, made with its file, and (guarded by `writing`)
  // how far its chunks are converted and how long its file is; `turn` wakes the thread with its
  // next chunk, which waits for the one before.
  std::unique_ptr<Transcoder> transcoder;
  int32_t converted_to = 0;
  int64_t file_end = 0;
  std::condition_variable turn;
};

namespace {

// Takes the parts from the plan and copies them, on the threads that call Write. Parts are
// queued in batches, in each every part's first piece before any part's second, and so on:
// threads copy different files at once, where writing one file from two would have them wait on
// each other. A part whose end takes long to find is queued a chunk at a time as it grows, so
// that copying goes on meanwhile.
class PartWriters final : public PlanSink {
 public:
  PartWriters(const SharedBytes& book, const FormGuess& guess, bool text_end_known,
              StagedPart* parts, size_t& planned, const SplitTuning& tuning,
              std::optional<OutputEncoding> to)
      : book_(book),
        tuning_(tuning),
        parts_(parts),
        planned_(planned),
        scan_(guess, text_end_known),
        to_(to),
        written_form_(to ? OutputForm(*to) : guess.form) {}

  void Planned(size_t index, const PartFile& part, const std::vector<HighBytes>& high) override {
    parts_[index].planned = part.content;
    planned_ = index + 1;
    if (index != growing_) {
      Place(index, part);
      const int64_t end = part.content.data() - book_.data() + part.content.size();
      if (end <= looked_to_ && part.content.size() > 0) {
        // Looked at already: the system may copy all of it.
        parts_[index].looked_by_plan = true;
        pending_.push_back({index, {{0, part.content.size()}}});
      } else {
        pending_.push_back({index, high});
      }
      if (pending_.size() >= tuning_.parts_queued_at_once) QueuePending();
      return;
    }
    std::vector<Chunk> chunks;
    AddChunks(index, queued_, part.content.size(), high, chunks, tuning_.least_system_copy);
    Queue({}, std::move(chunks));
    growing_ = kNoPart;
    ChunkDone(index);  // its end is found
  }

  void Growing(size_t index, const PartFile& part, HighBytes high) override {
    QueuePending();  // the parts before it are complete: they need not wait for its end
    if (index != growing_) {
      growing_ = index;
      queued_ = 0;
      Place(index, part);
      parts_[index].chunks_left.store(1);
    }
    // Queued a chunk at a time, not a report at a time.
    if (part.content.size() - queued_ < tuning_.chunk_bytes) return;
    std::vector<Chunk> chunks;
    AddChunks(index, queued_, part.content.size(), {high}, chunks, tuning_.least_system_copy);
    Queue({}, std::move(chunks));
  }

  bool LookedAt(std::string_view bytes) override {
    if (!plan_look_) plan_look_.emplace(scan_, 0, std::string_view());
    const bool goes_on = plan_look_->Look(bytes.data(), bytes.size());
    if (goes_on) looked_to_ += static_cast<int64_t>(bytes.size());
    // The plan reads the whole text while the writers copy: when they have more than a batch
    // of parts waiting, the planning thread copies one chunk itself.
    if (const std::optional<Chunk> chunk = queues_.TakeIfMoreThan(tuning_.chunks_left_to_writers)) {
      if (!plan_buffer_) plan_buffer_ = NewBuffer();
      CopyTaken(*chunk, plan_buffer_.get());
    }
    return goes_on;
  }

  void LookedAtAll() override {
    if (plan_look_) plan_look_->Finish({});
  }

  // The plan is complete: every part is queued.
  void PlanEnded() {
    QueuePending();
    queues_.Close();
  }

  // Copies chunks until every part is written.
  void Write(bool short_first) {
    const Buffer buffer = NewBuffer();
    while (const std::optional<Chunk> chunk = queues_.Take(short_first)) {
      CopyTaken(*chunk, buffer.get());
    }
  }

  BookScan scan() const { return scan_.Result(); }
  std::optional<ConversionProblem> conversion_problem() const {
    std::lock_guard lock(problem_mutex_);
    return conversion_;
  }

 private:
  using Buffer = std::unique_ptr<char, decltype(&std::free)>;

  Buffer NewBuffer() const {
    return Buffer(static_cast<char*>(AllocateBytes(tuning_.buffer_bytes + kMostPartPrefix)),
                  &std::free);
  }

  void CopyTaken(const Chunk& chunk, char* buffer) {
    // Once the book turns out not to be text to its end, or not in its form, the rest is not
    // copied, but every chunk is still counted, so that each part's file is closed.
    if (scan_.Stopped()) parts_[chunk.part].failed.store(true);
    Copy(chunk, buffer);
    if (to_) {
      StagedPart& state = parts_[chunk.part];
      {
        std::lock_guard lock(state.writing);
        state.converted_to = chunk.offset + chunk.count;
      }
      state.turn.notify_all();
    }
    ChunkDone(chunk.part);
  }

  void Place(size_t index, const PartFile& part) {
    StagedPart& state = parts_[index];
    state.name = part.name;
    state.with_header = part.with_header;
    state.header_break = part.header_break;
    state.start = part.content.data() - book_.data();
  }

  void QueuePending() {
    if (pending_.empty()) return;
    std::vector<std::vector<Chunk>> by_part;
    by_part.reserve(pending_.size());
    for (const auto& [index, high] : pending_) {
      by_part.emplace_back();
      int32_t at = 0;
      AddChunks(index, at, parts_[index].planned.size(), high, by_part.back(),
                parts_[index].looked_by_plan ? 1 : tuning_.least_system_copy);
    }
    pending_.clear();
    std::vector<Chunk> shorts;
    std::vector<Chunk> longs;
    for (size_t round = 0, left = by_part.size(); left > 0; ++round) {
      left = 0;
      for (const std::vector<Chunk>& chunks : by_part) {
        if (round >= chunks.size()) continue;
        const Chunk& chunk = chunks[round];
        // A part's chunks keep their order in one queue: only the first makes its file.
        (parts_[chunk.part].planned.size() <= tuning_.buffer_bytes ? shorts : longs)
            .push_back(chunk);
        left += round + 1 < chunks.size();
      }
    }
    Queue(std::move(shorts), std::move(longs));
  }

  // Cuts the part's bytes [at, to) into chunks of at most the tuning's, also where the bytes
  // that need no look (`high`, in order) begin and end, those of at least `least_copy` bytes
  // to be copied by the system; `at` moves to `to`. A part without bytes still gets one chunk,
  // which makes its file.
  void AddChunks(size_t index, int32_t& at, int32_t to, const std::vector<HighBytes>& high,
                 std::vector<Chunk>& chunks, int32_t least_copy) const {
    if (at == 0 && to == 0) chunks.push_back({index, 0, 0});
    const SplitTuning& tuning = tuning_;
    // Converted bytes are never copied by the system.
    auto range = to_ ? high.end() : high.begin();
    while (at < to) {
      while (range != high.end() && (range->to <= at || range->to - range->from < least_copy)) {
        ++range;
      }
      const bool all_high = range != high.end() && at >= range->from;
      const int32_t region_end = range == high.end() ? to : all_high ? range->to : range->from;
      const int32_t end = std::min({to, region_end, at + tuning.chunk_bytes});
      chunks.push_back({index, at, end - at, all_high});
      at = end;
    }
  }

  void Queue(std::vector<Chunk> shorts, std::vector<Chunk> longs) {
    for (const std::vector<Chunk>* chunks : {&shorts, &longs}) {
      for (const Chunk& chunk : *chunks) {
        parts_[chunk.part].chunks_left.fetch_add(1, std::memory_order_relaxed);
      }
    }
    queues_.Add(std::move(shorts), std::move(longs));
  }

  void Copy(const Chunk& chunk, char* buffer) {
    StagedPart& state = parts_[chunk.part];
    StagedFile& file = state.file;
    const std::string_view header =
        Codec::Of(written_form_.encoding)
            .Prefix(written_form_.marked, state.with_header, state.header_break);
    size_t prefix = 0;  // header bytes in the buffer, written with the first piece
    if (chunk.offset == 0) {
      const bool created = !state.failed.load() && file.Create(state.name);
      if (created) {
        if (!header.empty()) std::memcpy(buffer, header.data(), header.size());
        prefix = header.size();
        if (to_) state.transcoder = std::make_unique<Transcoder>(book_encoding(), *to_);
      }
      {
        std::lock_guard lock(state.writing);
        state.file_state.store(created ? kOpen : kFailed);
      }
      state.opened.notify_all();
      if (!created) state.failed.store(true);
    } else if (to_) {
      // Converted, a chunk's place in the file is known once the chunk before it is written.
      std::unique_lock lock(state.writing);
      state.turn.wait(lock, [&] { return state.converted_to == chunk.offset; });
    } else {
      // A condition variable, not the atomic's own wait: that one can miss its wake-up where the
      // system has no futex (MinGW's), and a part's later chunks then wait for ever.
      std::unique_lock lock(state.writing);
      state.opened.wait(lock, [&state] { return state.file_state.load() != kPending; });
    }
    bool ok = state.file_state.load() == kOpen && !state.failed.load();
    const int32_t end = chunk.offset + chunk.count;
    const int64_t chunk_in_book = state.start + chunk.offset;
    // Where the byte at `at` of the content goes: after the header, which the first piece
    // brings along in the buffer.
    const auto file_offset = [&](int32_t at) {
      return static_cast<int64_t>(header.size()) + at - static_cast<int64_t>(prefix);
    };
    if (ok && chunk.all_high && chunk.count > 0) {
      std::lock_guard lock(state.writing);
      if (prefix > 0) ok = file.WriteAt(0, std::string_view(buffer, prefix));
      prefix = 0;
      const SharedBytes bytes = book_.Slice(static_cast<int32_t>(chunk_in_book), chunk.count);
      if (ok && file.CopyAt(file_offset(chunk.offset), bytes)) {
        if (!state.looked_by_plan) ChunkScan(scan_, chunk_in_book, {}).Unlooked();
        return;
      }
    }
    // The bytes around the chunk are read as the chunk is, never looked at through the mapping:
    // a look maps in the whole block of the book around it, and a large book has many chunks.
    char around[kContextBytes];
    std::optional<ChunkScan> scan;  // none for a part the plan looked at
    if (ok && chunk.count > 0 && !state.looked_by_plan) {
      const std::optional<std::string_view> before =
          ReadAround(chunk_in_book - kContextBytes, chunk_in_book, around);
      ok = before.has_value();
      if (ok) scan.emplace(scan_, chunk_in_book, *before);
    }
    for (int32_t at = chunk.offset; ok && at < end;) {
      const int32_t piece = std::min<int32_t>(tuning_.buffer_bytes, end - at);
      ok = book_.Read(static_cast<int32_t>(state.start + at), piece, buffer + prefix) &&
           (!scan || scan->Look(buffer + prefix, static_cast<size_t>(piece)));
      if (ok) ok = WritePiece(chunk.part, buffer, prefix, piece, file_offset(at));
      prefix = 0;
      at += piece;
    }
    if (scan) {
      const int64_t chunk_end = chunk_in_book + chunk.count;
      const std::optional<std::string_view> after =
          ok && scan->NeedsAfter() ? ReadAround(chunk_end, chunk_end + kContextBytes, around)
                                   : std::optional<std::string_view>(std::string_view());
      // A chunk not looked at to its end leaves the book's form to the whole book to decide.
      if (ok && after) {
        scan->Finish(*after);
      } else {
        scan->Unlooked();
      }
    }
    if (ok && chunk.count == 0 && prefix > 0) {
      ok = WritePiece(chunk.part, buffer, prefix, 0, 0);  // a part of its header alone
    }
    if (!ok) state.failed.store(true);
  }

  Encoding book_encoding() const { return scan_.guess().form.encoding; }

  // Writes the part's header bytes in `buffer` (`prefix` of them, already in the encoding
  // written) and the `piece` bytes of the part after them: at `offset`, or, converted, after
  // what the part's file holds.
  bool WritePiece(size_t index, const char* buffer, size_t prefix, int32_t piece, int64_t offset) {
    StagedPart& state = parts_[index];
    if (!to_) {
      std::lock_guard lock(state.writing);
      return state.file.WriteAt(offset, std::string_view(buffer, prefix + piece));
    }
    thread_local std::string converted;
    converted.assign(buffer, prefix);
    Unconverted problem;
    if (!state.transcoder->Convert(std::string_view(buffer + prefix, static_cast<size_t>(piece)),
                                   converted, &problem)) {
      NotConverted(index, problem);
      return false;
    }
    std::lock_guard lock(state.writing);
    if (!state.file.WriteAt(state.file_end, converted)) return false;
    state.file_end += static_cast<int64_t>(converted.size());
    return true;
  }

  // Keeps the first place in the book where a part could not be converted.
  void NotConverted(size_t index, const Unconverted& problem) {
    const int64_t at = parts_[index].start + problem.at;
    std::lock_guard lock(problem_mutex_);
    if (!conversion_ || at < conversion_->at) conversion_ = ConversionProblem{index, at, problem};
  }

  // Book bytes [from, to), kept within the book, read into `bytes`; nothing when the read fails.
  std::optional<std::string_view> ReadAround(int64_t from, int64_t to, char* bytes) const {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, book_.size());
    if (to <= from) return std::string_view();
    if (!book_.Read(static_cast<int32_t>(from), static_cast<int32_t>(to - from), bytes)) {
      return std::nullopt;
    }
    return std::string_view(bytes, static_cast<size_t>(to - from));
  }

  // One of the part's chunks is written, or its end found: the last of them closes its file.
  void ChunkDone(size_t index) {
    StagedPart& state = parts_[index];
    if (state.chunks_left.fetch_sub(1) == 1 && state.file_state.load() == kOpen) {
      // Converted, the part must not end inside a character.
      Unconverted problem;
      if (state.transcoder && !state.failed.load() && !state.transcoder->Finish(&problem)) {
        NotConverted(index, problem);
        state.failed.store(true);
      }
      const bool finished = state.file.Finish() && !state.failed.load();
      if (!finished) state.file.Discard();
      state.written = finished;
    }
  }

  const SharedBytes& book_;
  const SplitTuning& tuning_;
  StagedPart* parts_;
  size_t& planned_;  // how many parts the plan has given; planning thread only
  ChunkQueues queues_;
  SharedScan scan_;
  std::vector<std::pair<size_t, std::vector<HighBytes>>> pending_;  // planned, not queued yet
  // The plan's look at the text, when it reads all of it, and how far it has come.
  std::optional<ChunkScan> plan_look_;
  int64_t looked_to_ = 0;
  Buffer plan_buffer_{nullptr, &std::free};  // the planning thread's, once it copies
  size_t growing_ = kNoPart;                 // the part queued while its end is looked for,
  int32_t queued_ = 0;                       // and how many of its bytes are queued
  std::optional<OutputEncoding> to_;         // the encoding the parts are written in, if not the
  BookForm written_form_;                    // book's, and the form they are written in
  mutable std::mutex problem_mutex_;
  std::optional<ConversionProblem> conversion_;  // the first place not converted
};

}  // namespace

StagedParts::StagedParts(int32_t most_parts, const Text& book, const SplitTuning& tuning)
    : parts_(new StagedPart[static_cast<size_t>(most_parts)]),
      file_system_(native::WatchFileSystemOf(book)),
      most_parts_(static_cast<size_t>(most_parts)),
      tuning_(tuning) {}

StagedParts::~StagedParts() {
  Discard();
}

const BookScan& StagedParts::Write(const SharedBytes& book, const FormGuess& guess,
                                   bool text_end_known, const std::function<void(PlanSink&)>& plan,
                                   std::optional<OutputEncoding> to) {
  ReserveStagedFiles(static_cast<int32_t>(most_parts_));
  PartWriters writers(book, guess, text_end_known, parts_.get(), planned_, tuning_, to);
  const size_t helpers = ThreadsFor(book.size(), most_parts_, tuning_);
  std::vector<std::thread> threads;
  for (size_t i = 1; i < helpers; ++i) {
    try {
      // The first helper makes the short parts; the others copy with this thread.
      threads.emplace_back([&writers, i] { writers.Write(i == 1); });
    } catch (const std::system_error&) {
      break;  // the threads that could be started do the work
    }
  }
  const auto end_writing = [&] {
    writers.PlanEnded();
    writers.Write(false);
    for (std::thread& thread : threads) thread.join();
  };
  try {
    plan(writers);
  } catch (...) {
    end_writing();
    Discard();
    throw;
  }
  end_writing();
  scan_ = writers.scan();
  conversion_ = writers.conversion_problem();
  return scan_;
}

void StagedParts::SetTarget(size_t index, const Text& name) {
  StagedPart& part = parts_[index];
  part.name = name;
  if (part.written && !part.file.SetTarget(name)) part.written = false;
}

const Text& StagedParts::PartName(size_t index) const {
  return parts_[index].name;
}

Committed StagedParts::Commit() {
  std::vector<char> placed(planned_, 0);
  // One wait for the file system instead of one per part (each a commit of its journal).
  const bool on_disk = planned_ > 0 && file_system_->FlushAll();
  ForEachOnThreads(planned_, ThreadsFor(0, planned_, tuning_), [&](size_t i) {
    StagedPart& part = parts_[i];
    placed[i] = part.written && part.file.Commit(on_disk);
    part.written = false;
  });
  Committed committed;
  for (size_t i = 0; i < planned_; ++i) {
    if (placed[i]) continue;
    // A part stopped by a failed read of the book has no error of its own.
    const FileError error = parts_[i].file.error();
    committed.failed.push_back({parts_[i].name, error != kNoFileError ? error : kReadFailed});
  }
  if (committed.failed.size() < planned_) committed.names_flush = FlushFolderOf(parts_[0].name);
  return committed;
}

void StagedParts::Discard() {
  for (size_t i = 0; i < most_parts_; ++i) {
    parts_[i].file.Discard();
    parts_[i].written = false;
  }
}

}  // namespace quorvella
