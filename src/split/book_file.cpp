/*
 * Reads a book's bytes to decide its form and where its text ends, or else returns a Refused value
 * saying why not. FirstForm peeks at the start and either guesses the encoding or checks a chosen
 * one against any byte order mark. DecideWhole then re-decides a guessed form over all the bytes,
 * skips the mark, finds the text end and requires that only 0x00 or 0x1A bytes follow it. A failed
 * read is reported as a changed book when the bytes are no longer intact, and otherwise as an
 * unreadable one.
 */
#include "split/book_file.h"

#include <algorithm>

#include "split/split_tuning.h"
#include "split/unicode.h"
#include "values/files.h"

namespace quorvella {

Refused RefusedFor(Refusal reason) {
  Refused refused;
  refused.reason = reason;
  return refused;
}

Refused NotValidIn(Encoding chosen) {
  Refused refused = RefusedFor(Refusal::kNotValid);
  refused.chosen = chosen;
  return refused;
}

std::variant<FormGuess, Refused> BookFile::FirstForm(std::string* start) const {
  // The peek is the smaller of the file size and Tuning().start_peek.
  start->assign(static_cast<size_t>(std::min(bytes_.size(), Tuning().start_peek)), '\0');
  if (!bytes_.Read(0, static_cast<int32_t>(start->size()), start->data())) return Unreadable();
  FormGuess guess;
  if (!chosen_) {
    guess = GuessForm(*start, bytes_.size());
  } else {
    bool utf32 = false;
    const std::optional<Encoding> marked = MarkedEncoding(*start, &utf32);
    if (utf32) return RefusedFor(Refusal::kNotPlainText);
    // A chosen encoding that disagrees with the file's byte order mark is refused, and the refusal
    // names both.
    if (marked && *marked != *chosen_) {
      Refused contradicted = RefusedFor(Refusal::kMarkContradicts);
      contradicted.marked = *marked;
      contradicted.chosen = *chosen_;
      return contradicted;
    }
    // A chosen form is kMustBeValid, so DecideWhole does not decide the form again.
    guess = {{*chosen_, marked.has_value()}, FormTrust::kMustBeValid};
    // UTF-16 needs an even byte count: a 1001-byte file chosen as UTF-16 is refused.
    if (UnitSize(*chosen_) == 2 && bytes_.size() % 2 != 0) return NotValidIn(*chosen_);
  }
  if (guess.refused) return RefusedFor(Refusal::kNotPlainText);
  return guess;
}

std::variant<DecidedText, Refused> BookFile::DecideWhole(FormGuess guess) const {
  if (guess.trust == FormTrust::kGuessed) {
    const std::optional<FormGuess> decided = DecideForm(bytes_);
    if (!decided) return Unreadable();
    guess = *decided;
    if (guess.refused) return RefusedFor(Refusal::kNotPlainText);
  }
  const SharedBytes after_mark = AfterMark(guess.form);
  // The mark's length in bytes, for example 3 for a marked UTF-8 book and 0 for an unmarked one,
  // so mark + end is the text's end in the whole file.
  const int64_t mark = bytes_.size() - after_mark.size();
  const std::optional<int32_t> end = FindTextEnd(after_mark, guess.form.encoding);
  if (!end) return Unreadable();
  if (std::optional<Refused> problem = CheckPadding(mark + *end)) return *problem;
  return DecidedText{guess, after_mark.Slice(0, *end), mark};
}

SharedBytes BookFile::AfterMark(BookForm form) const {
  const auto mark = static_cast<int32_t>(form.marked ? ByteOrderMark(form.encoding).size() : 0);
  return bytes_.Slice(mark, bytes_.size() - mark);
}

bool BookFile::EndsInPadding(BookForm form) const {
  const SharedBytes text = AfterMark(form);
  if (text.size() == 0) return false;
  if (UnitSize(form.encoding) == 2) {
    // An odd tail cannot be a whole UTF-16 unit, so it counts as padding.
    if (text.size() % 2 != 0) return true;
    unsigned char last[2];
    if (!text.Read(text.size() - 2, 2, reinterpret_cast<char*>(last))) return true;
    const uint16_t unit = Utf16Unit(last[0], last[1], form.encoding == Encoding::kUtf16Be);
    return unit == 0x0000 || unit == 0x001A;
  }
  char last = 0;
  if (!text.Read(text.size() - 1, 1, &last)) return true;
  return last == 0x00 || last == 0x1A;
}

bool BookFile::Unchanged() const {
  return bytes_.Intact() && StillAt(bytes_, path_);
}

Refused BookFile::Unreadable() const {
  return RefusedFor(bytes_.Intact() ? Refusal::kUnreadableBook : Refusal::kBookChanged);
}

std::optional<Refused> BookFile::CheckPadding(int64_t text_end) const {
  const auto from = static_cast<int32_t>(text_end);
  bool padding = true;
  const bool read =
      bytes_.Stream(from, bytes_.size() - from, [&padding](const char* data, size_t size) {
        // Stops at the first byte that is neither 0x00 nor 0x1A; returning false ends the stream
        // early.
        for (size_t i = 0; i < size && padding; ++i) padding = data[i] == 0x00 || data[i] == 0x1A;
        return padding;
      });
  // Tested before read, because a stream stopped by the callback reports failure; a non-padding
  // byte is therefore refused as not plain text rather than as a changed book.
  if (!padding) return RefusedFor(Refusal::kNotPlainText);
  if (!read || !bytes_.Intact()) return RefusedFor(Refusal::kBookChanged);
  return std::nullopt;
}

}  // namespace quorvella
