#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "split/encodings/book_form_guess.h"
#include "split/encodings/unicode.h"
#include "values/storage.h"

namespace quorvella {

// What writing the parts saw of the book's bytes on the way through.
struct BookScan {
  bool may_end_early = false;  // a 0x00 or 0x1A byte (unit in UTF-16): the text may end early
  bool has_crlf = false;       // a "\r\n" somewhere
  bool has_lf = false;         // a "\n" somewhere
  bool form_holds = true;      // nothing seen says the book is in another form than it was cut in
};

// The writers' findings, shared among them while they copy.
class SharedScan {
 public:
  // `text_end_known`: the text was cut where it ends, so a 0x00 or 0x1A in it is no end (a GBK
  // character's second byte may be 0x1A).
  SharedScan(const FormGuess& guess, bool text_end_known)
      : guess_(guess), text_end_known_(text_end_known) {}

  const FormGuess& guess() const { return guess_; }
  // Whether copying is pointless: the text may end early, or the book is not in its form.
  bool Stopped() const {
    return may_end_early_.load(std::memory_order_relaxed) ||
           contradicted_.load(std::memory_order_relaxed);
  }
  BookScan Result() const;

 private:
  friend class ChunkScan;

  const FormGuess guess_;
  const bool text_end_known_;
  std::atomic<bool> may_end_early_{false};
  std::atomic<bool> has_crlf_{false};
  std::atomic<bool> has_lf_{false};
  std::atomic<bool> contradicted_{false};
  // A GBK book that began as plain ASCII is UTF-8 after all when all of it is, with a character
  // of more than one byte.
  std::atomic<bool> utf8_broken_{false};
  std::atomic<bool> utf8_multibyte_{false};
  std::atomic<bool> unlooked_{false};  // bytes copied by the system, never looked at
};

// One writer's look at one stretch of the book (a chunk of a part), piece by piece.
class ChunkScan {
 public:
  // `offset`: where the stretch begins in the text; `before`: the (up to 3) bytes before it.
  ChunkScan(SharedScan& shared, int64_t offset, std::string_view before);
  // False when copying should stop (see SharedScan::Stopped).
  bool Look(const char* data, size_t size);
  // The stretch was copied without a look.
  void Unlooked();
  // Whether Finish needs the bytes after the stretch.
  bool NeedsAfter() const { return utf8_ || utf16_; }
  // `after`: the (up to 3) bytes after the stretch, empty at the text's end.
  void Finish(std::string_view after);

 private:
  void NoteLineBreaks(bool lf, bool crlf);
  // Notes that the bytes are no UTF-8; true when that contradicts the book's form.
  bool Utf8Broken();

  SharedScan& shared_;
  char before_ = '\0';  // the byte before the piece looked at next
  std::optional<Utf8Check> utf8_;
  std::optional<Utf16Check> utf16_;
};

// The whole text looked at as the writers look at it while they copy.
BookScan ScanWhole(const SharedBytes& text, const FormGuess& guess, bool text_end_known);

}  // namespace quorvella
