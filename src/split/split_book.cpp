#include "split/split_book.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/book_encoding.h"
#include "split/book_form_guess.h"
#include "split/book_scan.h"
#include "split/messages.h"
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

// 文件开头的字节顺序标记表明它是 X 文本，与指定的 Y 不符，无法分割！
Text MarkContradictsMessage(Encoding marked, Encoding chosen) {
  std::string message = "文件开头的字节顺序标记表明它是 ";
  message.append(EncodingName(marked)).append(" 文本，与指定的 ");
  message.append(EncodingName(chosen)).append(" 不符，无法分割！");
  return Utf8Text(message);
}

// 文件不是有效的 X 文本，无法按 X 分割！
Text NotValidMessage(Encoding chosen) {
  std::string message = "文件不是有效的 ";
  message.append(EncodingName(chosen)).append(" 文本，无法按 ");
  message.append(EncodingName(chosen)).append(" 分割！");
  return Utf8Text(message);
}

// 书中没有找到章节标题，无法按章节分割！请改用 --size 或份数分割。
const Text kNoChapterMessage =
    Utf8Text("书中没有找到章节标题，无法按章节分割！请改用 --size 或份数分割。");

// 按此方式分割会得到 N 份，超过 10000 份，无法分割！
Text TooManyPartsMessage(size_t parts) {
  return Utf8Text("按此方式分割会得到 " + std::to_string(parts) + " 份，超过 " +
                  std::to_string(kMostParts) + " 份，无法分割！");
}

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

// 以下文件无法创建，没有写入任何文件： and the refused name with why.
Text NameRefusedMessage(const RefusedName& refused) {
  return Text::Copy(std::string(kNameRefusedMessage.view()) + std::string(kCrLf.view()) +
                    WithReason(refused.name, ReasonFor(refused.problem)));
}

// How one split ended: with the parts that could not be written, or with a problem that left
// every part name as it was.
struct Outcome {
  Text problem;
  std::vector<FailedPart> failed;
};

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
    const std::optional<Text> problem = CheckPadding(file_.size() - after_mark.size() + *end);
    if (problem) return {*problem, {}};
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
      if (guess.refused) return {kNotPlainTextMessage, {}};
    }
    const SharedBytes after_mark = TextAfterMark(guess.form);
    const std::optional<int32_t> end = FindTextEnd(after_mark, guess.form.encoding);
    if (!end) return Unreadable();
    if (std::optional<Text> problem = CheckPadding(file_.size() - after_mark.size() + *end)) {
      return {*problem, {}};
    }
    const SharedBytes text = after_mark.Slice(0, *end);
    const BookScan seen = ScanWhole(text, guess);
    if (!seen.form_holds) {
      return {guess.trust == FormTrust::kMustBeValid ? NotValidMessage(guess.form.encoding)
                                                     : kBookChangedMessage,
              {}};
    }
    Outcome problem;
    std::vector<RulePart> rule_parts;
    const std::optional<SplitPlan> plan =
        rule_ ? PlanByRule(text, guess.form.encoding, &problem, &rule_parts)
              : PlanParts(text, SeparatorFor(text, guess.form), guess.form.encoding, count_,
                          count_as_typed_, stem_);
    if (!plan) return problem;
    if (!Unchanged()) return {kBookChangedMessage, {}};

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
    if (cuts.no_heading) return Outcome{kNoChapterMessage, {}};
    if (cuts.parts > static_cast<size_t>(kMostParts)) {
      return Outcome{TooManyPartsMessage(cuts.parts), {}};
    }
    const auto count = static_cast<int32_t>(cuts.parts);
    for (int32_t number = 1; number <= count; ++number) {
      names->push_back(PaddedPartName(stem_, number, count));
    }
    if (const std::optional<RefusedName> refused = FirstRefusedName(folder_, *names)) {
      return Outcome{NameRefusedMessage(*refused), {}};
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
    if (!Unchanged()) return {Outcome{kBookChangedMessage, {}}};
    if (scan.may_end_early) return {std::nullopt, true};
    if (!scan.form_holds) {
      if (guess.trust == FormTrust::kMustBeValid) {
        return {Outcome{NotValidMessage(form.encoding), {}}};
      }
      // Only a guess can be wrong: the whole book has decided every other form.
      if (guess.trust != FormTrust::kGuessed) return {Outcome{kBookChangedMessage, {}}};
      return {};
    }
    if (rule_) {
      if (std::optional<Outcome> refused = NameRuledParts(cuts, staged)) return {refused};
      return {Outcome{{}, staged.Commit()}};
    }
    const std::string separator = SeparatorSeen(text, form, plan, scan);
    if (separator == separator_guess) return {Outcome{{}, staged.Commit()}};
    staged.Discard();
    return {WriteAndCommit(text, guess, separator)};
  }

  // Reads the book's start and the form it suggests (or the user's); an outcome when the
  // book is refused already.
  std::optional<Outcome> ReadStart(std::string* start, FormGuess* guess) const {
    start->assign(static_cast<size_t>(std::min(file_.size(), Tuning().start_peek)), '\0');
    if (!file_.Read(0, static_cast<int32_t>(start->size()), start->data())) return Unreadable();
    if (std::optional<Text> problem = FirstForm(*start, guess)) return Outcome{*problem, {}};
    if (guess->refused) return Outcome{kNotPlainTextMessage, {}};
    return std::nullopt;
  }

  Outcome Unreadable() const {
    return {file_.Intact() ? kUnreadableBookMessage : kBookChangedMessage, {}};
  }

  // The form the book is first cut in: the one its start suggests, or the user's, which a mark
  // must not contradict. A problem when it does.
  std::optional<Text> FirstForm(std::string_view start, FormGuess* guess) const {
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
    if (marked && *marked != *chosen_) return MarkContradictsMessage(*marked, *chosen_);
    const BookForm form{*chosen_, marked.has_value()};
    *guess = {form, FormTrust::kMustBeValid};
    if (UnitSize(form.encoding) == 2 && file_.size() % 2 != 0) {
      return NotValidMessage(form.encoding);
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
    if (!Unchanged()) return {kBookChangedMessage, {}};
    if (!scan.form_holds) {
      // The whole book was looked at already: only a book the user chose the encoding of can
      // fail it now.
      return {guess.trust == FormTrust::kMustBeValid ? NotValidMessage(guess.form.encoding)
                                                     : kBookChangedMessage,
              {}};
    }
    if (rule_) {
      if (std::optional<Outcome> refused = NameRuledParts(cuts, staged)) return *refused;
    }
    return {{}, staged.Commit()};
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
  std::optional<Encoding> chosen_;
  Text box_separator_;
  int32_t count_;
  Text count_as_typed_;
  Text stem_;
  std::optional<CutRule> rule_;
  Text folder_;
};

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
  // A rule of the command line cuts instead of the count, which the rule's plan names the
  // parts by.
  const std::optional<CutRule> rule = window.ChosenRule();
  const Text count_as_typed = rule ? Text() : window.Read(Box::编辑框2);
  const int32_t count = rule ? 0 : TextToInt(count_as_typed);
  if (!rule && (count < 1 || count > kMostParts)) {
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
  // book's folder too. A rule's names are known once its plan is.
  if (!rule) {
    if (const std::optional<RefusedName> refused =
            FirstRefusedPartName(folder, stem, count, count_as_typed)) {
      window.InfoBox(NameRefusedMessage(*refused), 0, kErrorTitle);
      return;
    }
  }
  bool not_text = false;
  std::optional<SharedBytes> file = ReadBookFile(path, &not_text);
  if (!file || not_text) {
    window.InfoBox(not_text ? kNotPlainTextMessage : kUnreadableBookMessage, 0, kErrorTitle);
    return;
  }
  BookSplitter splitter(path, std::move(*file), window.ChosenEncoding(), window.Read(Box::编辑框3),
                        count, count_as_typed, stem, rule, folder);
  if (window.PreviewOnly()) {
    SplitPreview preview;
    const Outcome outcome = splitter.Preview(&preview);
    if (!outcome.problem.empty()) {
      window.InfoBox(outcome.problem, 0, kErrorTitle);
      return;
    }
    window.ShowPreview(preview);
    return;
  }
  RemoveLeftTemporaries(path);

  const Outcome outcome = splitter.Run();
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
