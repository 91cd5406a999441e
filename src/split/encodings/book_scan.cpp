/*
 * Gathers what the writers see of a book's bytes while copying it into parts. Each writer's
 * ChunkScan reports into one SharedScan, whose flags are only ever set to true, so writers may
 * finish in any order. A ChunkScan takes its stretch's pieces in order through Look until that
 * returns false, then Finish, or Unlooked when the bytes went unlooked; Result folds the flags
 * into a BookScan.
 */
#include "split/encodings/book_scan.h"

#include <cstring>

#include "split/encodings/codec.h"

namespace quorvella {

BookScan SharedScan::Result() const {
  BookScan scan{may_end_early_.load(), has_crlf_.load(), has_lf_.load(), !contradicted_.load()};
  // Only a two-byte code page guessed from a plain ASCII start is judged here; every other form
  // rests on contradicted_ alone.
  if (Codec::Of(guess_.form.encoding).two_byte_code_page() && guess_.trust == FormTrust::kGuessed) {
    // Plain ASCII at the start: the whole book is UTF-8 when no byte broke it and some character
    // took more than one; bytes copied unlooked leave it open, for the whole book to decide.
    scan.form_holds = utf8_broken_.load() || (!utf8_multibyte_.load() && !unlooked_.load());
  }
  return scan;
}

ChunkScan::ChunkScan(SharedScan& shared, int64_t offset, std::string_view before)
    : shared_(shared) {
  // Only the last byte is kept: it pairs a '\r' before the stretch with a leading '\n'.
  if (!before.empty()) before_ = before.back();
  const FormGuess& guess = shared.guess();
  const Codec& codec = Codec::Of(guess.form.encoding);
  if (codec.unit() == 2) {
    utf16_.emplace(codec.big_endian());
    utf16_->StartAfter(offset, before);
    return;
  }
  // A UTF-8 book not yet known to be one must be valid; a GBK book that began as plain ASCII
  // may turn out to be UTF-8.
  const bool checks_utf8 = codec.utf8() ? guess.trust != FormTrust::kSettled
                                        : guess.trust == FormTrust::kGuessed &&
                                              !shared.utf8_broken_.load(std::memory_order_relaxed);
  // Once any writer has broken UTF-8, a GBK book is settled, and later stretches skip the check.
  if (checks_utf8) {
    utf8_.emplace();
    utf8_->StartAfter(before);
  }
}

bool ChunkScan::Look(const char* data, size_t size) {
  if (utf16_) {
    const bool goes_on = utf16_->Take(data, size);
    NoteLineBreaks(utf16_->findings().has_lf, utf16_->findings().has_crlf);
    if (!goes_on) shared_.may_end_early_.store(true, std::memory_order_relaxed);
    return goes_on;
  }
  // With the text's end unknown, any 0x00 or 0x1A byte in the piece stops this writer and flags an
  // early end.
  if (!shared_.text_end_known_ &&
      (std::memchr(data, 0x00, size) || std::memchr(data, 0x1A, size))) {
    shared_.may_end_early_.store(true, std::memory_order_relaxed);
    return false;
  }
  // Each search only until one is found anywhere.
  const bool lf = !shared_.has_lf_.load(std::memory_order_relaxed) && std::memchr(data, '\n', size);
  const bool crlf = !shared_.has_crlf_.load(std::memory_order_relaxed) &&
                    ((before_ == '\r' && data[0] == '\n') ||
                     std::string_view(data, size).find("\r\n") != std::string_view::npos);
  NoteLineBreaks(lf, crlf);
  before_ = data[size - 1];
  // The failed check is dropped so it is not fed again; copying stops only when the book was cut
  // as UTF-8.
  if (utf8_ && !utf8_->Take(data, size)) {
    utf8_.reset();
    return !Utf8Broken();
  }
  return true;
}

void ChunkScan::NoteLineBreaks(bool lf, bool crlf) {
  if (lf && !shared_.has_lf_.load(std::memory_order_relaxed)) {
    shared_.has_lf_.store(true, std::memory_order_relaxed);
  }
  if (crlf && !shared_.has_crlf_.load(std::memory_order_relaxed)) {
    shared_.has_crlf_.store(true, std::memory_order_relaxed);
  }
}

bool ChunkScan::Utf8Broken() {
  shared_.utf8_broken_.store(true, std::memory_order_relaxed);
  if (!Codec::Of(shared_.guess_.form.encoding).utf8()) return false;
  shared_.contradicted_.store(true, std::memory_order_relaxed);
  return true;
}

// Marks the bytes unlooked only while a UTF-8 check was live, and drops the check so Finish judges
// nothing partial.
void ChunkScan::Unlooked() {
  if (utf8_) shared_.unlooked_.store(true, std::memory_order_relaxed);
  utf8_.reset();
}

void ChunkScan::Finish(std::string_view after) {
  if (utf8_) {
    // The bytes after let a character cut at the stretch's end be completed; a multibyte character
    // counts only for a valid stretch.
    if (!utf8_->Finish(after)) {
      Utf8Broken();
    } else if (utf8_->multibyte()) {
      shared_.utf8_multibyte_.store(true, std::memory_order_relaxed);
    }
  }
  if (utf16_) {
    utf16_->Finish(after);
    const Utf16Findings& found = utf16_->findings();
    NoteLineBreaks(found.has_lf, found.has_crlf);
    const FormGuess& guess = shared_.guess_;
    // An unpaired surrogate contradicts any form not settled; a 0A or 0D high half contradicts
    // only a guessed one.
    const bool invalid = found.unpaired && guess.trust != FormTrust::kSettled;
    const bool other_form = found.break_in_high && guess.trust == FormTrust::kGuessed;
    if (invalid || other_form) shared_.contradicted_.store(true, std::memory_order_relaxed);
  }
}

BookScan ScanWhole(const SharedBytes& text, const FormGuess& guess, bool text_end_known) {
  SharedScan shared(guess, text_end_known);
  // One scan from offset 0 with nothing before or after; Stream's own result is unused, only the
  // flags.
  ChunkScan look(shared, 0, {});
  text.Stream(0, text.size(),
              [&look](const char* data, size_t size) { return look.Look(data, size); });
  look.Finish({});
  return shared.Result();
}

}  // namespace quorvella
