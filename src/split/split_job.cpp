#include "split/split_job.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "split/book_encoding.h"
#include "split/book_form_guess.h"
#include "split/book_scan.h"
#include "split/part_names.h"
#include "split/part_writer.h"
#include "split/rule_plan.h"
#include "split/split_plan.h"
#include "split/split_preview.h"
#include "split/split_tuning.h"
#include "split/unicode.h"
#include "values/byte_set.h"
#include "values/code_page.h"
#include "values/file_error.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/numbers.h"
#include "values/plain_text.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr int32_t kMostParts = 10000;

const Text kCrLf = "\r\n"_text;
const Text kLf = "\n"_text;

// How one split ended: with the parts that could not be written, or with a problem that left
// every part name as it was.
struct Outcome {
  std::optional<Refused> refused;
  std::vector<FailedPart> failed;
};

Outcome Refuse(Refusal reason) {
  Refused refused;
  refused.reason = reason;
  return {refused, {}};
}

Outcome NotValid(Encoding chosen) {
  Refused refused;
  refused.reason = Refusal::kNotValid;
  refused.chosen = chosen;
  return {refused, {}};
}

// The line breaks a book can be cut at, in its encoding.
struct LineBreaks {
  std::string box;   // as 编辑框3 gives it; empty when it has no form in the encoding
  std::string crlf;  // "\r\n"
  std::string lf;    // "\n"
};

class BookSplitter {
 public:
  BookSplitter(Text path, SharedBytes file, std::optional<Encoding> chosen, Text box_separator,
               int32_t count, Text count_as_typed, Text stem, std::optional<CutRule> rule,
               Text folder)
      : path_(std::move(path)),
        file_(std::move(file)),
        chosen_(chosen),
        box_separator_(std::move(box_separator)),
        count_(count),
        count_as_typed_(std::move(count_as_typed)),
        stem_(std::move(stem)),
        rule_(rule),
        folder_(std::move(folder)) {}

  Outcome Run() {
    std::string start;
    FormGuess guess;
    if (std::optional<Outcome> refused = ReadStart(&start, &guess)) return *refused;
    // Most books are text to their last byte and in the form their start shows: they are read
    // once, looked at on their way into the parts, and only read again when that look finds
    // otherwise. A book not in the form its start showed is looked at whole, and split again.
    for (bool decided = guess.trust != FormTrust::kGuessed;; decided = true) {
      if (EndsInPadding(guess.form)) break;
      const Attempt attempt = SplitAsGuessed(start, guess);
      if (attempt.outcome) return *attempt.outcome;
      if (attempt.ends_early || decided) break;
      const std::optional<FormGuess> whole = DecideForm(file_);
      if (!whole) return Unreadable();
      guess = *whole;
    }
    // The whole book decides: its form (unless the user chose it or a mark gave it), where its
    // text ends and how its lines end.
    if (guess.trust == FormTrust::kGuessed) {
      const std::optional<FormGuess> decided = DecideForm(file_);
      if (!decided) return Unreadable();
      guess = *decided;
    }
    const SharedBytes after_mark = TextAfterMark(guess.form);
    const std::optional<int32_t> end = FindTextEnd(after_mark, guess.form.encoding);
    if (!end) return Unreadable();
    const std::optional<Outcome> problem = CheckPadding(file_.size() - after_mark.size() + *end);
    if (problem) return *problem;
    const SharedBytes text = after_mark.Slice(0, *end);
    return WriteAndCommit(text, guess, SeparatorFor(text, guess.form));
  }

  // What Run would write, with every check it makes, but found by looking at the whole book
  // first: its form, where its text ends, its line breaks; then the plan.
  Outcome Preview(SplitPreview* preview) const {
    std::string start;
    FormGuess guess;
    if (std::optional<Outcome> refused = ReadStart(&start, &guess)) return *refused;
    if (guess.trust == FormTrust::kGuessed) {
      const std::optional<FormGuess> decided = DecideForm(file_);
      if (!decided) return Unreadable();
      guess = *decided;
      if (guess.refused) return Refuse(Refusal::kNotPlainText);
    }
    const SharedBytes after_mark = TextAfterMark(guess.form);
    const std::optional<int32_t> end = FindTextEnd(after_mark, guess.form.encoding);
    if (!end) return Unreadable();
    if (std::optional<Outcome> problem = CheckPadding(file_.size() - after_mark.size() + *end)) {
      return *problem;
    }
    const SharedBytes text = after_mark.Slice(0, *end);
    const BookScan seen = ScanWhole(text, guess);
    if (!seen.form_holds) {
      return guess.trust == FormTrust::kMustBeValid ? NotValid(guess.form.encoding)
                                                    : Refuse(Refusal::kBookChanged);
    }
    Outcome problem;
    std::vector<RulePart> rule_parts;
    const std::optional<SplitPlan> plan =
        rule_ ? PlanByRule(text, guess.form.encoding, &problem, &rule_parts)
              : PlanParts(text, SeparatorFor(text, guess.form), guess.form.encoding, count_,
                          count_as_typed_, stem_);
    if (!plan) return problem;
    if (!Unchanged()) return Refuse(Refusal::kBookChanged);

    preview->form = guess.form;
    preview->source = chosen_             ? FormSource::kChosen
                      : guess.form.marked ? FormSource::kMark
                                          : FormSource::kBytes;
    preview->has_crlf = seen.has_crlf;
    preview->has_lf = seen.has_lf;
    preview->by_chapters = rule_ && rule_->kind == CutRule::Kind::kChapters;
    const int64_t mark = file_.size() - after_mark.size();
    int64_t from = 0;  // in the text: where the part after the last one looked at begins
    for (size_t i = 0; i < plan->parts.size(); ++i) {
      const PartFile& part = plan->parts[i];
      if (part.content.size() > 0) from = part.content.data() - text.data();
      PreviewPart shown;
      shown.name = part.name;
      shown.from = mark + from;
      shown.to = shown.from + part.content.size();
      shown.size = static_cast<int64_t>(PartPrefix(guess.form, part.with_header).size()) +
                   part.content.size();
      shown.first_line = FirstLine(part.content, guess.form.encoding, 0, part.content.size());
      if (i < rule_parts.size()) {
        shown.first_heading = rule_parts[i].first_heading;
        shown.last_heading = rule_parts[i].last_heading;
      }
      preview->parts.push_back(std::move(shown));
      from += part.content.size();
    }
    return {};
  }

 private:
  // The parts the user's rule cuts `text` into, all of them, named, and as the rule found
  // them (`*parts`): for a preview. Nothing, with `*problem` set, when the rule refuses the book.
  std::optional<SplitPlan> PlanByRule(const SharedBytes& text, Encoding encoding, Outcome* problem,
                                      std::vector<RulePart>* parts) const {
    const RuleCuts cuts = CutByRule(text, encoding, *rule_, [parts](const RulePart& part) {
      if (parts->size() <= static_cast<size_t>(kMostParts)) parts->push_back(part);
    });
    std::vector<Text> names;
    if (std::optional<Outcome> refused = RefusalOfRule(cuts, &names)) {
      *problem = *refused;
      return std::nullopt;
    }
    SplitPlan plan;
    for (size_t i = 0; i < parts->size(); ++i) {
      const RulePart& part = (*parts)[i];
      plan.parts.push_back(
          {names[i], i + 1 < parts->size(), text.Slice(part.from, part.to - part.from)});
    }
    return plan;
  }

  // Why the parts a rule made cannot be written, if they cannot; else their names, numbered
  // with zeros to one width so that they sort.
  std::optional<Outcome> RefusalOfRule(const RuleCuts& cuts, std::vector<Text>* names) const {
    if (cuts.unreadable) return Unreadable();
    if (cuts.no_heading) return Refuse(Refusal::kNoChapter);
    if (cuts.parts > static_cast<size_t>(kMostParts)) {
      Outcome too_many = Refuse(Refusal::kTooManyParts);
      too_many.refused->parts = cuts.parts;
      return too_many;
    }
    const auto count = static_cast<int32_t>(cuts.parts);
    for (int32_t number = 1; number <= count; ++number) {
      names->push_back(PaddedPartName(stem_, number, count));
    }
    if (const std::optional<RefusedName> refused = FirstRefusedName(folder_, *names)) {
      Outcome name_refused = Refuse(Refusal::kNameRefused);
      name_refused.refused->name = *refused;
      return name_refused;
    }
    return std::nullopt;
  }

  // Cuts `text` by the user's rule while the parts are written: each part is handed to `sink`
  // once the next one is found (only the last has no header), under its number for a name
  // until the count is known.
  RuleCuts HandOverByRule(const SharedBytes& text, Encoding encoding, PlanSink& sink) const {
    std::optional<RulePart> pending;
    size_t index = 0;
    const auto hand_over = [&](bool with_header) {
      if (index < static_cast<size_t>(kMostParts)) {
        sink.Planned(index,
                     {PartName(stem_, static_cast<int32_t>(index) + 1), with_header,
                      text.Slice(pending->from, pending->to - pending->from)},
                     {});
      }
      ++index;
    };
    // A rule that reads the whole text shows it to the writers' look as it goes.
    const auto seen = [&sink](const char* data, size_t size) {
      return sink.LookedAt(std::string_view(data, size));
    };
    const RuleCuts cuts = CutByRule(
        text, encoding, *rule_,
        [&](const RulePart& part) {
          if (pending) hand_over(true);
          pending = part;
        },
        seen);
    if (cuts.unreadable || cuts.stopped) return cuts;
    if (cuts.read_whole) sink.LookedAtAll();
    if (pending) hand_over(false);
    return cuts;
  }

  // The most parts the split may give: the count, or as many as a rule may make.
  int32_t MostParts() const { return rule_ ? kMostParts : count_; }

  // Writes `text` into `staged`, cut by the user's rule (`*cuts`) or into the count at
  // `separator` (`*plan`); gives what is known of the whole text (see SeenWhole).
  BookScan WriteParts(StagedParts& staged, const SharedBytes& text, const FormGuess& guess,
                      const std::string& separator, RuleCuts* cuts, SplitPlan* plan) const {
    const BookScan& written = staged.Write(text, guess, [&](PlanSink& sink) {
      if (rule_) {
        *cuts = HandOverByRule(text, guess.form.encoding, sink);
      } else {
        *plan =
            PlanParts(text, separator, guess.form.encoding, count_, count_as_typed_, stem_, &sink);
      }
    });
    return SeenWhole(text, guess, *cuts, written);
  }

  // What is known of the whole text: what writing it saw, and a rule that read the whole text
  // showed it as well; unless a rule left some of it unwritten and unseen (no heading, or more
  // parts than are made), which is then looked at here, so that the book's form is checked
  // before the rule's refusal, as a preview does.
  BookScan SeenWhole(const SharedBytes& text, const FormGuess& guess, const RuleCuts& cuts,
                     const BookScan& written) const {
    const bool all_seen = !rule_ || cuts.read_whole ||
                          (!cuts.no_heading && cuts.parts <= static_cast<size_t>(kMostParts));
    return all_seen ? written : ScanWhole(text, guess);
  }

  // Names the parts a rule wrote, or says why they are not to be put in place.
  std::optional<Outcome> NameRuledParts(const RuleCuts& cuts, StagedParts& staged) const {
    std::vector<Text> names;
    if (std::optional<Outcome> refused = RefusalOfRule(cuts, &names)) return refused;
    for (size_t i = 0; i < names.size(); ++i) staged.Rename(i, names[i]);
    return std::nullopt;
  }

  // The whole text looked at as the writers look at it while they copy.
  static BookScan ScanWhole(const SharedBytes& text, const FormGuess& guess) {
    SharedScan shared(guess);
    ChunkScan look(shared, 0, {});
    text.Stream(0, text.size(),
                [&look](const char* data, size_t size) { return look.Look(data, size); });
    look.Finish({});
    return shared.Result();
  }

  // What splitting a book in the form guessed for it came to: an outcome, or nothing when the
  // book turned out to hold the end of its text early or to be in another form.
  struct Attempt {
    std::optional<Outcome> outcome;
    bool ends_early = false;
  };

  Attempt SplitAsGuessed(std::string_view start, const FormGuess& guess) const {
    const BookForm form = guess.form;
    const SharedBytes text = TextAfterMark(form);
    const std::string separator_guess = GuessSeparator(start, form);
    SplitPlan plan;
    RuleCuts cuts;
    StagedParts staged(MostParts());
    const BookScan scan = WriteParts(staged, text, guess, separator_guess, &cuts, &plan);
    if (!Unchanged()) return {Refuse(Refusal::kBookChanged)};
    if (scan.may_end_early) return {std::nullopt, true};
    if (!scan.form_holds) {
      if (guess.trust == FormTrust::kMustBeValid) {
        return {NotValid(form.encoding)};
      }
      // Only a guess can be wrong: the whole book has decided every other form.
      if (guess.trust != FormTrust::kGuessed) return {Refuse(Refusal::kBookChanged)};
      return {};
    }
    if (rule_) {
      if (std::optional<Outcome> refused = NameRuledParts(cuts, staged)) return {refused};
      return {Outcome{std::nullopt, staged.Commit()}};
    }
    const std::string separator = SeparatorSeen(text, form, plan, scan);
    if (separator == separator_guess) return {Outcome{std::nullopt, staged.Commit()}};
    staged.Discard();
    return {WriteAndCommit(text, guess, separator)};
  }

  // Reads the book's start and the form it suggests (or the user's); an outcome when the
  // book is refused already.
  std::optional<Outcome> ReadStart(std::string* start, FormGuess* guess) const {
    start->assign(static_cast<size_t>(std::min(file_.size(), Tuning().start_peek)), '\0');
    if (!file_.Read(0, static_cast<int32_t>(start->size()), start->data())) return Unreadable();
    if (std::optional<Outcome> problem = FirstForm(*start, guess)) return problem;
    if (guess->refused) return Refuse(Refusal::kNotPlainText);
    return std::nullopt;
  }

  Outcome Unreadable() const {
    return Refuse(file_.Intact() ? Refusal::kUnreadableBook : Refusal::kBookChanged);
  }

  // The form the book is first cut in: the one its start suggests, or the user's, which a mark
  // must not contradict. A problem when it does.
  std::optional<Outcome> FirstForm(std::string_view start, FormGuess* guess) const {
    if (!chosen_) {
      *guess = GuessForm(start, file_.size());
      return std::nullopt;
    }
    bool utf32 = false;
    const std::optional<Encoding> marked = MarkedEncoding(start, &utf32);
    if (utf32) {
      *guess = {{}, FormTrust::kSettled, true};
      return std::nullopt;
    }
    if (marked && *marked != *chosen_) {
      Outcome contradicted = Refuse(Refusal::kMarkContradicts);
      contradicted.refused->marked = *marked;
      contradicted.refused->chosen = *chosen_;
      return contradicted;
    }
    const BookForm form{*chosen_, marked.has_value()};
    *guess = {form, FormTrust::kMustBeValid};
    if (UnitSize(form.encoding) == 2 && file_.size() % 2 != 0) {
      return NotValid(form.encoding);
    }
    return std::nullopt;
  }

  SharedBytes TextAfterMark(BookForm form) const {
    const auto mark = static_cast<int32_t>(form.marked ? ByteOrderMark(form.encoding).size() : 0);
    return file_.Slice(mark, file_.size() - mark);
  }

  // Whether the book is still what was read, and still the file at its name (not replaced by
  // another meanwhile).
  bool Unchanged() const { return file_.Intact() && StillAt(file_, path_); }

  // Ctrl-Z or NUL padding after the text shows in the book's last byte, or its last code unit;
  // a UTF-16 book that ends in half a unit has its end looked at as well.
  bool EndsInPadding(BookForm form) const {
    const SharedBytes text = TextAfterMark(form);
    if (text.size() == 0) return false;
    if (UnitSize(form.encoding) == 2) {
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

  Outcome WriteAndCommit(const SharedBytes& text, const FormGuess& guess,
                         const std::string& separator) const {
    SplitPlan plan;
    RuleCuts cuts;
    StagedParts staged(MostParts());
    const BookScan scan = WriteParts(staged, text, guess, separator, &cuts, &plan);
    if (!Unchanged()) return Refuse(Refusal::kBookChanged);
    if (!scan.form_holds) {
      // The whole book was looked at already: only a book the user chose the encoding of can
      // fail it now.
      return guess.trust == FormTrust::kMustBeValid ? NotValid(guess.form.encoding)
                                                    : Refuse(Refusal::kBookChanged);
    }
    if (rule_) {
      if (std::optional<Outcome> refused = NameRuledParts(cuts, staged)) return *refused;
    }
    return {std::nullopt, staged.Commit()};
  }

  // Books saved with bare "\n" line ends have no "\r\n" to cut at: they are cut at "\n".
  bool FallsBackToLf() const { return TextCompare(box_separator_, kCrLf) == 0; }

  LineBreaks BreaksIn(Encoding encoding) const {
    return {InEncoding(box_separator_, encoding).value_or(std::string()),
            *InEncoding(kCrLf, encoding), *InEncoding(kLf, encoding)};
  }

  std::string SeparatorFor(const SharedBytes& text, BookForm form) const {
    const LineBreaks breaks = BreaksIn(form.encoding);
    if (!FallsBackToLf()) return breaks.box;
    if (form.encoding == Encoding::kGbk) {
      const Text code_page_text = Text::AdoptZeroFree(text);
      if (TextFind(code_page_text, kCrLf) == -1 && TextFind(code_page_text, kLf) != -1) {
        return breaks.lf;
      }
      return breaks.box;
    }
    // Looked at a piece at a time, as the parts are copied: a search through the mapping would
    // hold the whole book in memory.
    const BookScan seen = ScanWhole(text, FormGuess{form, FormTrust::kSettled});
    return !seen.has_crlf && seen.has_lf ? breaks.lf : breaks.box;
  }

  // The separator as the book's first line break suggests it; writing the parts tells whether
  // the rest of the book agrees.
  std::string GuessSeparator(std::string_view start, BookForm form) const {
    const LineBreaks breaks = BreaksIn(form.encoding);
    if (!FallsBackToLf()) return breaks.box;
    const int unit = UnitSize(form.encoding);
    start.remove_prefix(form.marked ? ByteOrderMark(form.encoding).size() : 0);
    const size_t lf = FindInUnits(start, breaks.lf, 0, unit);
    if (lf == std::string_view::npos ||
        (lf > 0 && start.substr(0, lf).ends_with(
                       breaks.crlf.substr(0, breaks.crlf.size() - breaks.lf.size())))) {
      return breaks.crlf;
    }
    return breaks.lf;
  }

  // The separator for the book as a whole, from what writing its parts saw: every byte but
  // the separator left out before the last part, which is looked at here with a unit on each
  // side.
  std::string SeparatorSeen(const SharedBytes& text, BookForm form, const SplitPlan& plan,
                            const BookScan& scan) const {
    const LineBreaks breaks = BreaksIn(form.encoding);
    if (!FallsBackToLf()) return breaks.box;
    bool has_crlf = scan.has_crlf;
    bool has_lf = scan.has_lf;
    if (plan.dropped_separator >= 0) {
      const int unit = UnitSize(form.encoding);
      const std::string_view around =
          text.view().substr(static_cast<size_t>(std::max(plan.dropped_separator - unit, 0)),
                             static_cast<size_t>(3 * unit));
      has_lf = has_lf || FindInUnits(around, breaks.lf, 0, unit) != std::string_view::npos;
      has_crlf = has_crlf || FindInUnits(around, breaks.crlf, 0, unit) != std::string_view::npos;
    }
    return !has_crlf && has_lf ? breaks.lf : breaks.crlf;
  }

  // Only Ctrl-Z and NUL may follow the text: anything else would be lost.
  std::optional<Outcome> CheckPadding(int32_t text_size) const {
    bool padding = true;
    const bool read = file_.Stream(text_size, file_.size() - text_size,
                                   [&padding](const char* data, size_t size) {
                                     for (size_t i = 0; i < size && padding; ++i) {
                                       padding = data[i] == 0x00 || data[i] == 0x1A;
                                     }
                                     return padding;
                                   });
    if (!padding) return Refuse(Refusal::kNotPlainText);
    if (!read || !file_.Intact()) return Refuse(Refusal::kBookChanged);
    return std::nullopt;
  }

  Text path_;
  SharedBytes file_;
  std::optional<Encoding> chosen_;
  Text box_separator_;
  int32_t count_;
  Text count_as_typed_;
  Text stem_;
  std::optional<CutRule> rule_;
  Text folder_;
};

SplitResult Refusing(SplitResult result, Refused refused) {
  result.kind = SplitResult::Kind::kRefused;
  result.refused = std::move(refused);
  return result;
}

// Checks what can be checked of `request` before the book is read, then reads it: the job's
// splitter, or nothing with `*result` saying why not.
std::optional<BookSplitter> Prepare(const SplitRequest& request, SplitResult* result) {
  const Text& path = request.book;
  result->book = path;
  result->folder = BookFolder(path);
  Refused refused;
  if (TextCompare(path, Text()) == 0) {
    refused.reason = Refusal::kNoBook;
    *result = Refusing(*result, refused);
    return std::nullopt;
  }
  // A rule cuts instead of the count, which the rule's plan names the parts by.
  const CutRule* rule = std::get_if<CutRule>(&request.cut);
  const Text count_as_typed = rule ? Text() : std::get<CountCut>(request.cut).as_typed;
  const int32_t count = rule ? 0 : TextToInt(count_as_typed);
  if (!rule && (count < 1 || count > kMostParts)) {
    refused.reason = Refusal::kBadCount;
    *result = Refusing(*result, refused);
    return std::nullopt;
  }
  // The parts are named from the path less its last 4 bytes, but never from less than the
  // book's folder: a short file name gives parts named by their numbers in that folder.
  const int32_t slash = TextFindLast(path, FolderSeparator());
  const Text stem =
      TextLeft(path, std::max(TruncToInt(static_cast<double>(TextLen(path)) - 4), slash));
  // Every part or none: a name the system would refuse stops the split before anything is
  // written. The count as typed is in the last part's name, so it must keep that name in the
  // book's folder too. A rule's names are known once its plan is.
  if (!rule) {
    if (std::optional<RefusedName> name =
            FirstRefusedPartName(result->folder, stem, count, count_as_typed)) {
      refused.reason = Refusal::kNameRefused;
      refused.name = *name;
      *result = Refusing(*result, refused);
      return std::nullopt;
    }
  }
  FileError cause = kNoFileError;
  bool not_text = false;
  std::optional<SharedBytes> file = ReadWholeFile(path, &cause, &not_text);
  if (!file || not_text) {
    refused.reason = not_text ? Refusal::kNotPlainText : Refusal::kUnreadableBook;
    refused.cause = cause;
    *result = Refusing(*result, refused);
    return std::nullopt;
  }
  RunBookReadHook();
  return BookSplitter(path, std::move(*file), request.encoding, request.separator, count,
                      count_as_typed, stem, rule ? std::optional<CutRule>(*rule) : std::nullopt,
                      result->folder);
}

SplitResult Ended(SplitResult result, Outcome outcome) {
  if (outcome.refused) return Refusing(std::move(result), *outcome.refused);
  result.failed = std::move(outcome.failed);
  result.kind =
      result.failed.empty() ? SplitResult::Kind::kWritten : SplitResult::Kind::kPartsFailed;
  return result;
}

}  // namespace

Text BookFolder(const Text& path) {
  return TextLeft(path, TextFindLast(path, FolderSeparator()));
}

SplitResult Split(const SplitRequest& request) {
  SplitResult result;
  std::optional<BookSplitter> splitter = Prepare(request, &result);
  if (!splitter) return result;
  RemoveLeftTemporaries(request.book);
  return Ended(std::move(result), splitter->Run());
}

SplitResult Preview(const SplitRequest& request) {
  SplitResult result;
  std::optional<BookSplitter> splitter = Prepare(request, &result);
  if (!splitter) return result;
  Outcome outcome = splitter->Preview(&result.preview);
  if (outcome.refused) return Refusing(std::move(result), *outcome.refused);
  result.kind = SplitResult::Kind::kPreviewed;
  return result;
}

}  // namespace quorvella
