#include "split/job/split_job.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "split/cuts/split_tuning.h"
#include "split/encodings/book_scan.h"
#include "split/encodings/codec.h"
#include "split/encodings/line_breaks.h"
#include "split/job/book_file.h"
#include "split/job/cut_strategy.h"
#include "split/job/preview_names.h"
#include "split/job/preview_parts.h"
#include "split/writing/part_writer.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/numbers.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// How one split ended: refused, or written with the parts that could not be put in place and
// whether the names of the others could be flushed.
struct Outcome {
  Outcome() = default;
  Outcome(std::optional<Refused> refused_for, std::vector<FailedPart> failed_parts)
      : refused(std::move(refused_for)), failed(std::move(failed_parts)) {}

  std::optional<Refused> refused;
  std::vector<FailedPart> failed;
  FileError names_flush = kNoFileError;
  std::vector<OversizedChapter> oversized;
  size_t parts = 0;  // written, or tried
};

// The line (from 1) the byte at `at` of `text` is on; 0 when the text cannot be read.
int64_t LineAt(const SharedBytes& text, Encoding encoding, int64_t at) {
  const Codec& codec = Codec::Of(encoding);
  constexpr int32_t kBlock = 64 << 10;  // even: no UTF-16 unit spans two
  std::string block(kBlock, '\0');
  int64_t line = 1;
  bool second_byte_first = false;
  for (int64_t start = 0; start < at; start += kBlock) {
    const auto size = static_cast<int32_t>(std::min<int64_t>(kBlock, at - start));
    if (!text.Read(static_cast<int32_t>(start), size, block.data())) return 0;
    const std::string_view bytes(block.data(), static_cast<size_t>(size));
    for (int64_t feed = codec.FindLineFeed(bytes, 0, start, second_byte_first); feed >= 0;
         feed = codec.FindLineFeed(bytes, static_cast<size_t>(feed - start + codec.unit()), start,
                                   second_byte_first)) {
      ++line;
    }
    second_byte_first = codec.SecondByteAfter(bytes, second_byte_first);
  }
  return line;
}

// Splits one book as its request asks, from the book read to the parts in place.
class SplitJob {
 public:
  // The parts are named from `parts_at`, a path in their folder.
  SplitJob(BookFile book, Text parts_at, std::unique_ptr<CutStrategy> strategy, Text separator,
           bool by_chapters, std::optional<OutputEncoding> to, const SplitTuning& tuning)
      : book_(std::move(book)),
        parts_at_(std::move(parts_at)),
        strategy_(std::move(strategy)),
        separator_(std::move(separator)),
        by_chapters_(by_chapters),
        to_(to),
        tuning_(tuning) {}

  // Most books are text to their last byte and in the form their start shows: they are read
  // once, looked at on their way into the parts, and put in place. Only when that look finds
  // otherwise does the whole book decide, and the parts are written again: once more in the
  // form the whole book shows, or at the line break it shows, and at most once more after that.
  Outcome Run() {
    std::string start;
    std::variant<FormGuess, Refused> first = book_.FirstForm(&start);
    if (const Refused* refused = std::get_if<Refused>(&first)) return {*refused, {}};
    FormGuess guess = std::get<FormGuess>(first);
    // The writers' look checks a Unicode text as it copies; a code page the user named is
    // checked whole first (see DecideWhole).
    const bool checked_first =
        guess.trust == FormTrust::kMustBeValid && Codec::Of(guess.form.encoding).checked_whole();
    Outcome outcome;
    Verdict verdict =
        checked_first ? Verdict::kDecideWhole : WriteAsGuessed(start, guess, &outcome);
    if (verdict == Verdict::kFormGuessedWrong) {
      // Only the form guessed from the start was wrong: the whole book shows the right one.
      const std::optional<FormGuess> whole = book_.WholeForm();
      if (!whole) return {book_.Unreadable(), {}};
      guess = *whole;
      verdict = WriteAsGuessed(start, guess, &outcome);
    }
    if (verdict == Verdict::kEnded) return outcome;
    return WriteWhole(guess, verdict == Verdict::kNotValidAsNamed);
  }

  // What Run would write, with every check it makes, found by looking at the whole book first:
  // its form, where its text ends, its line breaks; then the plan.
  std::variant<SplitPreview, Refused> Preview() const {
    std::string start;
    std::variant<FormGuess, Refused> first = book_.FirstForm(&start);
    if (const Refused* refused = std::get_if<Refused>(&first)) return *refused;
    std::variant<DecidedText, Refused> whole = book_.DecideWhole(std::get<FormGuess>(first));
    if (const Refused* refused = std::get_if<Refused>(&whole)) return *refused;
    const DecidedText& text = std::get<DecidedText>(whole);
    const BookScan seen = ScanWhole(text.text, text.guess, true);
    if (!seen.form_holds) return FormFailed(text.guess);
    const Encoding encoding = text.guess.form.encoding;
    const LineEnds ends = ExactLineEnds(text.text, encoding, {seen.has_crlf, seen.has_lf});
    const CutPlan plan = strategy_->Plan(
        text.text, encoding, LineBreakChoice(separator_, encoding).Choose(ends), nullptr);
    if (!book_.Unchanged()) return RefusedFor(Refusal::kBookChanged);
    if (plan.refused) return *plan.refused;
    const FormSource source = book_.chosen()           ? FormSource::kChosen
                              : text.guess.form.marked ? FormSource::kMark
                                                       : FormSource::kBytes;
    SplitPreview preview = PreviewOf(text, plan, ends, source, by_chapters_);
    NoteExistingFiles(preview, parts_at_);
    if (to_) {
      if (std::optional<Refused> refused = ConvertForPreview(text, plan, preview)) return *refused;
    }
    return preview;
  }

 private:
  // What writing a book in the form its start suggests came to.
  enum class Verdict {
    kEnded,             // written, or refused: the outcome says which
    kDecideWhole,       // the text may end early, or the look stopped: the whole book decides
    kNotValidAsNamed,   // not valid in the encoding the user named: the whole book decides
    kFormGuessedWrong,  // the form guessed from the book's start is not the book's
  };

  // Writes the book in the form `guess` from its start `start`; `*outcome` says how it ended
  // when the verdict is kEnded.
  Verdict WriteAsGuessed(std::string_view start, const FormGuess& guess, Outcome* outcome) const {
    if (book_.EndsInPadding(guess.form)) return Verdict::kDecideWhole;
    const SharedBytes text = book_.AfterMark(guess.form);
    const LineBreakChoice breaks(separator_, guess.form.encoding);
    if (guess.form.marked) start.remove_prefix(Codec::Of(guess.form.encoding).mark().size());
    const std::string separator_guess = breaks.FromStart(start);
    StagedParts staged(strategy_->MostParts(), parts_at_, tuning_);
    CutPlan plan;
    BookScan scan = Write(staged, text, guess, false, separator_guess, &plan);
    if (!book_.Unchanged()) {
      *outcome = {RefusedFor(Refusal::kBookChanged), {}};
      return Verdict::kEnded;
    }
    if (scan.may_end_early || plan.stopped) return Verdict::kDecideWhole;
    if (!scan.form_holds) {
      switch (guess.trust) {
        case FormTrust::kMustBeValid:
          return Verdict::kNotValidAsNamed;
        case FormTrust::kSettled:  // nothing in the book could change it
          *outcome = {RefusedFor(Refusal::kBookChanged), {}};
          return Verdict::kEnded;
        case FormTrust::kGuessed:
          return Verdict::kFormGuessedWrong;
      }
    }
    if (strategy_->CutsAtLineBreak()) {
      const std::string separator =
          breaks.FromScan(text, scan, separator_guess, plan.dropped_separator);
      if (separator != separator_guess) {
        // No 0x00 or 0x1A was seen: the text runs to the book's end.
        staged.Discard();
        *outcome = WriteDecided({guess, text, 0}, separator);
        return Verdict::kEnded;
      }
    }
    *outcome = PutInPlace(staged, plan, text, guess.form.encoding);
    return Verdict::kEnded;
  }

  // Writes the book as the whole of it decides: where its text ends, then its form; a book
  // `form_failed` in the encoding the user named is refused for it once its text end is
  // checked, as a preview checks it.
  Outcome WriteWhole(const FormGuess& guess, bool form_failed) const {
    std::variant<DecidedText, Refused> whole = book_.DecideWhole(guess);
    if (const Refused* refused = std::get_if<Refused>(&whole)) return {*refused, {}};
    const DecidedText& text = std::get<DecidedText>(whole);
    if (form_failed && !ScanWhole(text.text, text.guess, true).form_holds) {
      return {NotValidIn(text.guess.form.encoding), {}};
    }
    const LineBreakChoice breaks(separator_, text.guess.form.encoding);
    return WriteDecided(text, breaks.ForText(text.text));
  }

  // Writes a text whose end is decided, cut at `separator` where the strategy cuts at a line
  // break.
  Outcome WriteDecided(const DecidedText& text, const std::string& separator) const {
    StagedParts staged(strategy_->MostParts(), parts_at_, tuning_);
    CutPlan plan;
    const BookScan scan = Write(staged, text.text, text.guess, true, separator, &plan);
    if (!book_.Unchanged()) return {RefusedFor(Refusal::kBookChanged), {}};
    if (!scan.form_holds) return {FormFailed(text.guess), {}};
    // The look at a text whose end is known stops only for its form; a plan stopped for no
    // reason seen must not pass for a split.
    if (plan.stopped) return {book_.Unreadable(), {}};
    return PutInPlace(staged, plan, text.text, text.guess.form.encoding);
  }

  // Writes `text` into `staged` as the strategy cuts it; gives what the look at the text saw.
  // A plan that refused the book before it handed over every part left some of the text
  // unseen, which is looked at here, so that the book's form is checked before the plan's
  // refusal, as a preview checks it.
  BookScan Write(StagedParts& staged, const SharedBytes& text, const FormGuess& guess,
                 bool text_end_known, const std::string& separator, CutPlan* plan) const {
    const BookScan written = staged.Write(
        text, guess, text_end_known,
        [&](PlanSink& sink) {
          *plan = strategy_->Plan(text, guess.form.encoding, separator, &sink);
        },
        to_);
    return plan->left_unseen ? ScanWhole(text, guess, text_end_known) : written;
  }

  // The sizes of the parts of a preview written in the encoding asked for, found by converting
  // them as a split would; why not, when a part cannot be.
  std::optional<Refused> ConvertForPreview(const DecidedText& text, const CutPlan& plan,
                                           SplitPreview& preview) const {
    preview.to = to_;
    const Encoding encoding = text.guess.form.encoding;
    const BookForm written = OutputForm(*to_);
    std::string converted;
    for (size_t i = 0; i < plan.parts.size(); ++i) {
      const PartFile& part = plan.parts[i];
      Transcoder transcoder(encoding, *to_);
      Unconverted problem;
      int64_t size = 0;
      bool ok = true;
      const bool read =
          part.content.Stream(0, part.content.size(), [&](const char* data, size_t n) {
            converted.clear();
            ok = transcoder.Convert(std::string_view(data, n), converted, &problem);
            size += static_cast<int64_t>(converted.size());
            return ok;
          });
      if (!read && ok) return book_.Unreadable();
      if (!ok || !transcoder.Finish(&problem)) {
        const int64_t part_start = part.content.size() > 0 ? part.content.data() - text.text.data()
                                                           : preview.parts[i].from - text.mark;
        return NotConvertible(text.text, encoding, part_start + problem.at, problem, part.name);
      }
      preview.parts[i].size =
          static_cast<int64_t>(Codec::Of(written.encoding)
                                   .Prefix(written.marked, part.with_header, part.header_break)
                                   .size()) +
          size;
    }
    return std::nullopt;
  }

  Refused NotConvertible(const SharedBytes& text, Encoding encoding, int64_t at,
                         const Unconverted& problem, const Text& part) const {
    Refused refused = RefusedFor(Refusal::kNotConvertible);
    refused.line = LineAt(text, encoding, at);
    refused.unconverted = problem;
    refused.book_encoding = encoding;
    refused.to = *to_;
    refused.part = part;
    return refused;
  }

  // Names the written parts and puts them in place, or says why they are not to be.
  Outcome PutInPlace(StagedParts& staged, const CutPlan& plan, const SharedBytes& text,
                     Encoding encoding) const {
    if (plan.refused) {
      if (plan.refused->reason == Refusal::kUnreadableBook) return {book_.Unreadable(), {}};
      return {plan.refused, {}};
    }
    // Every part in the encoding asked for, or none.
    if (const std::optional<ConversionProblem>& problem = staged.conversion_problem()) {
      const Text& name = problem->part < plan.names.size() ? plan.names[problem->part]
                                                           : staged.PartName(problem->part);
      return {NotConvertible(text, encoding, problem->at, problem->what, name), {}};
    }
    for (size_t i = 0; i < plan.names.size(); ++i) staged.SetTarget(i, plan.names[i]);
    Committed committed = staged.Commit();
    Outcome written(std::nullopt, std::move(committed.failed));
    written.names_flush = committed.names_flush;
    written.oversized = plan.oversized;
    written.parts = staged.planned();
    return written;
  }

  // The book is not in its form after all: only a book the user named the encoding of can be
  // found so once the whole book has decided its form; any other has changed meanwhile.
  static Refused FormFailed(const FormGuess& guess) {
    return guess.trust == FormTrust::kMustBeValid ? NotValidIn(guess.form.encoding)
                                                  : RefusedFor(Refusal::kBookChanged);
  }

  BookFile book_;
  Text parts_at_;
  std::unique_ptr<CutStrategy> strategy_;
  Text separator_;
  bool by_chapters_;
  std::optional<OutputEncoding> to_;
  SplitTuning tuning_;
};

SplitResult Refusing(SplitResult result, Refused refused) {
  result.kind = SplitResult::Kind::kRefused;
  result.refused = std::move(refused);
  return result;
}

// Checks what can be checked of `request` before the book is read, then reads it: the job, or
// nothing with `*result` saying why not.
std::optional<SplitJob> Prepare(const SplitRequest& request, SplitResult* result) {
  const Text& path = request.book;
  result->book = path;
  result->folder = BookFolder(path);
  if (TextCompare(path, Text()) == 0) {
    *result = Refusing(*result, RefusedFor(Refusal::kNoBook));
    return std::nullopt;
  }
  // The parts are named from the path less its last 4 bytes, but never from less than the
  // book's folder: a short file name gives parts named by their numbers in that folder. In
  // another folder, from the file name less its last 4 bytes.
  const int32_t slash = TextFindLast(path, FolderSeparator());
  Text stem = TextLeft(path, std::max(TruncToInt(static_cast<double>(TextLen(path)) - 4), slash));
  if (TextLen(request.out_folder) > 0) {
    result->folder = WithFolderSeparator(request.out_folder);
    stem = TextJoin({result->folder, TextRight(stem, TextLen(stem) - slash)});
  }
  const CutRule* rule = std::get_if<CutRule>(&request.cut);
  std::unique_ptr<CutStrategy> strategy;
  if (rule) {
    strategy = RuleStrategy(*rule, stem, result->folder, request.tuning);
  } else {
    const Text& count_as_typed = std::get<CountCut>(request.cut).as_typed;
    const int32_t count = TextToInt(count_as_typed);
    if (count < 1 || count > kMostParts) {
      *result = Refusing(*result, RefusedFor(Refusal::kBadCount));
      return std::nullopt;
    }
    strategy = CountStrategy(count, count_as_typed, stem, request.tuning);
  }
  // Every part or none: a name the system would refuse stops the split before anything is
  // written.
  if (std::optional<RefusedName> name = strategy->RefusedNameBeforeWriting(result->folder)) {
    Refused refused = RefusedFor(Refusal::kNameRefused);
    refused.name = *name;
    *result = Refusing(*result, refused);
    return std::nullopt;
  }
  FileError cause = kNoFileError;
  bool not_text = false;
  std::optional<SharedBytes> file = ReadWholeFile(path, &cause, &not_text);
  if (!file || not_text) {
    Refused refused = RefusedFor(not_text ? Refusal::kNotPlainText : Refusal::kUnreadableBook);
    refused.cause = cause;
    if (!file && FailureOf(cause) == FileFailure::kTooManyOpenFiles) {
      refused = RefusedFor(Refusal::kTooFewFiles);
      FilesOpenableAtOnce(0, &refused.open_file_limit);
    }
    *result = Refusing(*result, refused);
    return std::nullopt;
  }
  // The parts need one file open at a time at least, besides the book.
  int64_t limit = 0;
  if (FilesOpenableAtOnce(1, &limit) == 0) {
    Refused refused = RefusedFor(Refusal::kTooFewFiles);
    refused.open_file_limit = limit;
    *result = Refusing(*result, refused);
    return std::nullopt;
  }
  RunBookReadHook();
  // Every pass over the book reads it a piece at a time, of the tuning's size.
  return SplitJob(BookFile(path, file->StreamedBy(request.tuning.buffer_bytes), request.encoding,
                           request.tuning.start_peek),
                  stem, std::move(strategy), request.separator, rule && rule->ByChapters(),
                  request.to, request.tuning);
}

}  // namespace

Text BookFolder(const Text& path) {
  return TextLeft(path, TextFindLast(path, FolderSeparator()));
}

SplitResult Split(const SplitRequest& request) {
  SplitResult result;
  std::optional<SplitJob> job = Prepare(request, &result);
  if (!job) return result;
  if (TextLen(request.out_folder) > 0) {
    if (const FileError error = MakeFolders(result.folder); error != kNoFileError) {
      Refused refused = RefusedFor(Refusal::kFolderNotMade);
      refused.cause = error;
      return Refusing(std::move(result), refused);
    }
  }
  // Those of runs that ended before they were done, in the parts' folder.
  RemoveLeftTemporaries(result.folder);
  Outcome outcome = job->Run();
  if (outcome.refused) return Refusing(std::move(result), *outcome.refused);
  result.failed = std::move(outcome.failed);
  result.names_flush = outcome.names_flush;
  result.oversized = std::move(outcome.oversized);
  result.parts = outcome.parts;
  result.kind = !result.failed.empty()               ? SplitResult::Kind::kPartsFailed
                : result.names_flush != kNoFileError ? SplitResult::Kind::kNotFlushed
                                                     : SplitResult::Kind::kWritten;
  return result;
}

SplitResult Preview(const SplitRequest& request) {
  SplitResult result;
  std::optional<SplitJob> job = Prepare(request, &result);
  if (!job) return result;
  std::variant<SplitPreview, Refused> preview = job->Preview();
  if (const Refused* refused = std::get_if<Refused>(&preview)) {
    return Refusing(std::move(result), *refused);
  }
  result.preview = std::move(std::get<SplitPreview>(preview));
  result.kind = SplitResult::Kind::kPreviewed;
  return result;
}

}  // namespace quorvella
