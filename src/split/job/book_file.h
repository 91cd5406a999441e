#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "split/encodings/book_form_guess.h"
#include "split/job/split_result.h"
#include "values/storage.h"
#include "values/text.h"

namespace quorvella {

// A book's text as the whole book decides it: its form, and its bytes after any mark up to
// where the text ends, of which only Ctrl-Z and NUL padding follows.
struct DecidedText {
  FormGuess guess;
  SharedBytes text;
  int64_t mark = 0;  // bytes of the mark before the text
};

// The book's file as the split read it, and what it decides.
class BookFile {
 public:
  // `start_peek`: how much of the book's start tells its form at first.
  BookFile(Text path, SharedBytes bytes, std::optional<Encoding> chosen, int32_t start_peek)
      : path_(std::move(path)),
        bytes_(std::move(bytes)),
        chosen_(chosen),
        start_peek_(start_peek) {}

  // Reads the book's first bytes into `*start` and gives the form they suggest, or the user's,
  // which a mark must not contradict; or why the book is refused already.
  std::variant<FormGuess, Refused> FirstForm(std::string* start) const;
  // The whole book decides: its form (unless the user chose it or a mark gave it), where its
  // text ends, and that only padding follows; or why it is refused.
  std::variant<DecidedText, Refused> DecideWhole(FormGuess guess) const;

  // The form the whole book decides, by the rules its start was guessed by; nothing when it
  // cannot be read.
  std::optional<FormGuess> WholeForm() const {
    const std::optional<FormGuess> decided = DecideForm(bytes_);
    return decided ? std::optional<FormGuess>(TellBig5(*decided, bytes_)) : std::nullopt;
  }
  // The bytes after the mark of `form`, to the end of the file.
  SharedBytes AfterMark(BookForm form) const;
  // Whether Ctrl-Z or NUL padding after the text shows in the book's last byte, or its last
  // code unit (a UTF-16 book that ends in half a unit counts too).
  bool EndsInPadding(BookForm form) const;
  // Whether the book is still what was read, and still the file at its name (not replaced by
  // another meanwhile).
  bool Unchanged() const;
  // A read of the book failed: it could not be read, or it changed under the split.
  Refused Unreadable() const;
  bool chosen() const { return chosen_.has_value(); }
  const Text& path() const { return path_; }

 private:
  // Only Ctrl-Z and NUL may follow the text: anything else would be lost.
  std::optional<Refused> CheckPadding(int64_t text_end, Encoding encoding) const;

  Text path_;
  SharedBytes bytes_;
  std::optional<Encoding> chosen_;
  int32_t start_peek_;
};

Refused RefusedFor(Refusal reason);
Refused NotValidIn(Encoding chosen);

}  // namespace quorvella
