#include "split/split_book.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/messages.h"
#include "split/part_names.h"
#include "split/part_writer.h"
#include "split/split_plan.h"
#include "values/byte_set.h"
#include "values/file_error.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/numbers.h"
#include "values/plain_text.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr int32_t kMostParts = 10000;
// How far into the book its first line break is looked for, to tell how its lines end.
constexpr int32_t kLineEndPeek = 64 << 10;

const Text kCrLf = "\r\n"_text;
const Text kLf = "\n"_text;

// The raw bytes of the book file, read to its end; `*not_text` is set for a file of the
// system's own that holds a 0x00 byte.
std::optional<SharedBytes> ReadBookFile(const Text& path, bool* not_text) {
  const FileNumber number = FileOpen(path, 1);
  if (number == 0) return std::nullopt;
  std::optional<ByteSet> bytes = FileReadAll(number, not_text);
  FileClose(number);
  if (!bytes) return std::nullopt;
  return bytes->bytes();
}

// How one split ended: with the parts that could not be written, or with a problem that left
// every part name as it was.
struct Outcome {
  Text problem;
  std::vector<FailedPart> failed;
};

class BookSplitter {
 public:
  BookSplitter(Text path, SharedBytes file, Text box_separator, int32_t count, Text count_as_typed,
               Text stem)
      : path_(std::move(path)),
        file_(std::move(file)),
        box_separator_(std::move(box_separator)),
        count_(count),
        count_as_typed_(std::move(count_as_typed)),
        stem_(std::move(stem)) {}

  Outcome Run() {
    // Most books are text to their last byte: they are read once, looked at on their way into
    // the parts, and only read again when that look finds otherwise.
    if (!EndsInPadding()) {
      // Until the look is done the text may still hold the 0 byte that ends it.
      const Text whole = Text::AdoptZeroFree(file_);
      const Text guess = GuessSeparator(whole);
      SplitPlan plan;
      StagedParts staged(whole, count_, [&](PlanSink& sink) { plan = Plan(whole, guess, &sink); });
      if (!Unchanged()) return {kBookChangedMessage, {}};
      if (!staged.scan().may_end_early) {
        const Text separator = SeparatorSeen(whole, plan, staged.scan());
        if (separator == guess) return {{}, staged.Commit()};
        staged.Discard();
        return WriteAndCommit(whole, separator);
      }
    }
    const std::optional<PlainTextEnd> end = FindPlainTextEnd(file_);
    if (!end) return {file_.Intact() ? kUnreadableBookMessage : kBookChangedMessage, {}};
    const std::optional<Text> problem = CheckPadding(end->text_size);
    if (problem) return {*problem, {}};
    const Text text = Text::AdoptZeroFree(file_.Slice(0, end->text_size));
    return WriteAndCommit(text, SeparatorFor(text));
  }

 private:
  // Whether the book is still what was read, and still the file at its name (not replaced by
  // another meanwhile).
  bool Unchanged() const { return file_.Intact() && StillAt(file_, path_); }

  // Ctrl-Z or NUL padding after the text shows in the file's last byte.
  bool EndsInPadding() const {
    if (file_.size() == 0) return false;
    const char last = file_.data()[file_.size() - 1];
    return last == 0x00 || last == 0x1A;
  }

  SplitPlan Plan(const Text& text, const Text& separator, PlanSink* sink) const {
    return PlanParts(text, separator, count_, count_as_typed_, stem_, sink);
  }

  Outcome WriteAndCommit(const Text& text, const Text& separator) const {
    StagedParts staged(text, count_, [&](PlanSink& sink) { Plan(text, separator, &sink); });
    if (!Unchanged()) return {kBookChangedMessage, {}};
    return {{}, staged.Commit()};
  }

  // Books saved with bare "\n" line ends have no "\r\n" to cut at: they are cut at "\n".
  bool FallsBackToLf() const { return TextCompare(box_separator_, kCrLf) == 0; }

  Text SeparatorFor(const Text& text) const {
    if (FallsBackToLf() && TextFind(text, kCrLf) == -1 && TextFind(text, kLf) != -1) return kLf;
    return box_separator_;
  }

  // The separator as the book's first line break suggests it; writing the parts tells whether
  // the rest of the book agrees.
  Text GuessSeparator(const Text& text) const {
    if (!FallsBackToLf()) return box_separator_;
    const std::string_view start = text.view().substr(0, kLineEndPeek);
    const size_t lf = start.find('\n');
    if (lf == std::string_view::npos || (lf > 0 && start[lf - 1] == '\r')) return kCrLf;
    return kLf;
  }

  // The separator for the book as a whole, from what writing its parts saw: every byte but
  // the separator left out before the last part, which is looked at here.
  Text SeparatorSeen(const Text& text, const SplitPlan& plan, const BookScan& scan) const {
    if (!FallsBackToLf()) return box_separator_;
    bool has_crlf = scan.has_crlf;
    bool has_lf = scan.has_lf;
    if (plan.dropped_separator >= 0) {
      const std::string_view around =
          text.view().substr(static_cast<size_t>(std::max(plan.dropped_separator - 1, 0)), 3);
      has_lf = has_lf || around.find('\n') != std::string_view::npos;
      has_crlf = has_crlf || around.find("\r\n") != std::string_view::npos;
    }
    return !has_crlf && has_lf ? kLf : kCrLf;
  }

  // Only Ctrl-Z and NUL may follow the text: anything else would be lost.
  std::optional<Text> CheckPadding(int32_t text_size) const {
    bool padding = true;
    const bool read = file_.Stream(text_size, file_.size() - text_size,
                                   [&padding](const char* data, size_t size) {
                                     for (size_t i = 0; i < size && padding; ++i) {
                                       padding = data[i] == 0x00 || data[i] == 0x1A;
                                     }
                                     return padding;
                                   });
    if (!padding) return kNotPlainTextMessage;
    if (!read || !file_.Intact()) return kBookChangedMessage;
    return std::nullopt;
  }

  Text path_;
  SharedBytes file_;
  Text box_separator_;
  int32_t count_;
  Text count_as_typed_;
  Text stem_;
};

// A file's name and, in brackets after it, why it could not be made.
std::string WithReason(const Text& name, const Text& reason) {
  std::string line(name.view());
  line.append(kReasonOpen.view()).append(reason.view()).append(kReasonClose.view());
  return line;
}

const Text& ReasonFor(NameProblem problem) {
  switch (problem) {
    case NameProblem::kDeviceName:
      return kDeviceNameReason;
    case NameProblem::kNameTooLong:
      return kNameTooLongReason;
    case NameProblem::kPathTooLong:
      return kPathTooLongReason;
    case NameProblem::kNone:
    case NameProblem::kForbiddenCharacter:
      break;
  }
  return kForbiddenCharacterReason;
}

// 以下文件写入失败： and the names with their reasons, each on a line of its own; past `most`
// names, only their total.
Text FailedPartsMessage(const std::vector<FailedPart>& failed, size_t most) {
  std::string message(kWriteFailedMessage.view());
  for (size_t i = 0; i < failed.size() && i < most; ++i) {
    message.append(kCrLf.view()).append(WithReason(failed[i].name, FileErrorText(failed[i].error)));
  }
  if (failed.size() > most) {
    message.append(kCrLf.view()).append(kMoreFilesBefore.view());
    message.append(std::to_string(failed.size())).append(kMoreFilesAfter.view());
  }
  return Text::Copy(message);
}

}  // namespace

Text BookFolder(const Text& path) {
  return TextLeft(path, TextFindLast(path, FolderSeparator()));
}

void SplitBook(SplitWindow& window) {
  const Text path = window.Read(Box::编辑框1);
  if (TextCompare(path, Text()) == 0) {
    window.InfoBox(kNoBookMessage, 0, kErrorTitle);
    return;
  }
  const Text count_as_typed = window.Read(Box::编辑框2);
  const int32_t count = TextToInt(count_as_typed);
  if (count < 1 || count > kMostParts) {
    window.InfoBox(kBadCountMessage, 0, kErrorTitle);
    return;
  }
  // The parts are named from the path less its last 4 bytes, but never from less than the
  // book's folder: a short file name gives parts named by their numbers in that folder.
  const int32_t slash = TextFindLast(path, FolderSeparator());
  const Text stem =
      TextLeft(path, std::max(TruncToInt(static_cast<double>(TextLen(path)) - 4), slash));
  const Text folder = BookFolder(path);
  // Every part or none: a name the system would refuse stops the split before anything is
  // written. The count as typed is in the last part's name, so it must keep that name in the
  // book's folder too.
  if (const std::optional<RefusedName> refused =
          FirstRefusedPartName(folder, stem, count, count_as_typed)) {
    const std::string message = std::string(kNameRefusedMessage.view()) +
                                std::string(kCrLf.view()) +
                                WithReason(refused->name, ReasonFor(refused->problem));
    window.InfoBox(Text::Copy(message), 0, kErrorTitle);
    return;
  }
  bool not_text = false;
  std::optional<SharedBytes> file = ReadBookFile(path, &not_text);
  if (!file || not_text) {
    window.InfoBox(not_text ? kNotPlainTextMessage : kUnreadableBookMessage, 0, kErrorTitle);
    return;
  }
  RemoveLeftTemporaries(path);

  const Outcome outcome =
      BookSplitter(path, std::move(*file), window.Read(Box::编辑框3), count, count_as_typed, stem)
          .Run();
  if (!outcome.problem.empty()) {
    window.InfoBox(outcome.problem, 0, kErrorTitle);
    return;
  }
  if (!outcome.failed.empty()) {
    window.InfoBox(FailedPartsMessage(outcome.failed, window.MostListedNames()), 0, kErrorTitle);
    return;
  }

  window.ShellOpen(4, folder);
  window.WriteBookPath(folder);
}

}  // namespace quorvella
