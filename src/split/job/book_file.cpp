/*
 * Decides what a book's bytes hold before a split. FirstForm reads the book's start and gives a
 * first form, either the user's chosen encoding checked against any mark, or a guess. DecideWhole
 * takes that form, decides a guessed one again from the whole book, finds where the text ends
 * after any mark, and checks that only padding follows. Every failure comes back as a Refused, and
 * Unreadable picks its reason by whether the bytes are still intact.
 */
#include "split/job/book_file.h"

#include <algorithm>

#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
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

// With a chosen encoding, a mark at the start must name that same encoding, and a two-byte-unit
// encoding needs an even file size. The chosen form is kept as kMustBeValid, so DecideWhole checks
// that its text is whole characters.
std::variant<FormGuess, Refused> BookFile::FirstForm(std::string* start) const {
  start->assign(static_cast<size_t>(std::min(bytes_.size(), start_peek_)), '\0');
  if (!bytes_.Read(0, static_cast<int32_t>(start->size()), start->data())) return Unreadable();
  FormGuess guess;
  if (!chosen_) {
    guess = TellBig5(GuessForm(*start, bytes_.size()), bytes_);
  } else {
    bool utf32 = false;
    const std::optional<Encoding> marked = MarkedEncoding(*start, &utf32);
    if (utf32) return RefusedFor(Refusal::kNotPlainText);
    if (marked && *marked != *chosen_) {
      Refused contradicted = RefusedFor(Refusal::kMarkContradicts);
      contradicted.marked = *marked;
      contradicted.chosen = *chosen_;
      return contradicted;
    }
    guess = {{*chosen_, marked.has_value()}, FormTrust::kMustBeValid};
    if (Codec::Of(*chosen_).unit() == 2 && bytes_.size() % 2 != 0) return NotValidIn(*chosen_);
  }
  if (guess.refused) return RefusedFor(Refusal::kNotPlainText);
  return guess;
}

std::variant<DecidedText, Refused> BookFile::DecideWhole(FormGuess guess) const {
  // Only a guessed form is decided again from the whole book; a chosen one stands as given.
  if (guess.trust == FormTrust::kGuessed) {
    const std::optional<FormGuess> decided = WholeForm();
    if (!decided) return Unreadable();
    guess = *decided;
    if (guess.refused) return RefusedFor(Refusal::kNotPlainText);
  }
  const SharedBytes after_mark = AfterMark(guess.form);
  // The mark's length is what AfterMark took off. A 1000-byte book whose slice is 997 bytes has a
  // 3-byte mark, so the padding check starts at 3 plus the text's end within the slice.
  const int64_t mark = bytes_.size() - after_mark.size();
  const std::optional<int32_t> end = FindTextEnd(after_mark, guess.form.encoding);
  if (!end) return Unreadable();
  if (std::optional<Refused> problem = CheckPadding(mark + *end, guess.form.encoding)) {
    return *problem;
  }
  const SharedBytes text = after_mark.Slice(0, *end);
  if (guess.trust == FormTrust::kMustBeValid &&
      !Codec::Of(guess.form.encoding).HoldsOnlyCharacters(text)) {
    return NotValidIn(guess.form.encoding);
  }
  return DecidedText{guess, text, mark};
}

SharedBytes BookFile::AfterMark(BookForm form) const {
  const auto mark = static_cast<int32_t>(form.marked ? Codec::Of(form.encoding).mark().size() : 0);
  return bytes_.Slice(mark, bytes_.size() - mark);
}

bool BookFile::EndsInPadding(BookForm form) const {
  const SharedBytes text = AfterMark(form);
  if (text.size() == 0) return false;
  const Codec& codec = Codec::Of(form.encoding);
  // A book whose length leaves half a unit counts as ending in padding, as does one whose last
  // unit cannot be read.
  if (text.size() % codec.unit() != 0) return true;
  unsigned char last[2];
  if (!text.Read(text.size() - codec.unit(), codec.unit(), reinterpret_cast<char*>(last))) {
    return true;
  }
  return codec.EndsTextAt(last);
}

bool BookFile::Unchanged() const {
  return bytes_.Intact() && StillAt(bytes_, path_);
}

Refused BookFile::Unreadable() const {
  return RefusedFor(bytes_.Intact() ? Refusal::kUnreadableBook : Refusal::kBookChanged);
}

std::optional<Refused> BookFile::CheckPadding(int64_t text_end, Encoding encoding) const {
  const auto from = static_cast<int32_t>(text_end);
  const Codec& codec = Codec::Of(encoding);
  // Unit by unit (pieces may split one); an odd last byte of UTF-16 is padding as a byte of 0x00
  // or 0x1A.
  bool padding = true;
  unsigned char unit[2];
  size_t held = 0;
  // The callback stops at the first unit that does not end the text. A unit split across two
  // pieces is gathered in unit over both calls.
  const bool read = bytes_.Stream(from, bytes_.size() - from, [&](const char* data, size_t size) {
    for (size_t i = 0; i < size && padding; ++i) {
      unit[held++] = static_cast<unsigned char>(data[i]);
      if (held == static_cast<size_t>(codec.unit())) {
        padding = codec.EndsTextAt(unit);
        held = 0;
      }
    }
    return padding;
  });
  // With two-byte units and an odd count of bytes after the text, the one byte left over must
  // itself be padding.
  if (padding && held == 1) padding = EndsText(unit[0]);
  // Bytes that are not padding refuse the book as not plain text before any failed read or change
  // is looked at.
  if (!padding) return RefusedFor(Refusal::kNotPlainText);
  if (!read || !bytes_.Intact()) return Unreadable();  // changed, or a read that failed
  return std::nullopt;
}

}  // namespace quorvella
