#include "split/chapters/chapter_choice.h"

#include <algorithm>
#include <array>
#include <utility>

#include "split/chapters/heading_numbers.h"
#include "split/encodings/unicode.h"
#include "values/characters.h"

namespace quorvella {
namespace {

// Volumes that are a book's chapters when it numbers none with 第 (第一卷, 第一部, 第一部分);
// not vol. 2 or Volume 2, which translated books put above chapters they number otherwise.
bool IsChapterVolume(const HeadingLine& heading) {
  return heading.series == U'卷' || heading.series == U'部' || heading.series == kPartSeries;
}

bool Numbered(const HeadingLine& heading) {
  return heading.kind == HeadingKind::kChapter && heading.series != 0 && heading.number >= 0;
}

// The number the numbering goes on from after it: a double chapter's second.
int64_t LastNumber(const HeadingLine& heading) {
  return std::max(heading.number, heading.last_number);
}

bool IsWord(const HeadingLine& heading) {
  return heading.kind == HeadingKind::kChapter && heading.series == 0;
}

// The prefix of a heading's line (as UTF-8): what comes before its first blank.
std::string PrefixText(const std::string& line) {
  size_t blank = std::string::npos;
  for (std::string_view each : kBlanksUtf8) blank = std::min(blank, line.find(each));
  return line.substr(0, blank);
}

// The first characters of a heading's title (after its number and kind, blanks left out): what
// tells a heading repeated from another that the book numbered the same by mistake.
std::u32string TitleStart(const std::string& line) {
  constexpr size_t kLooked = 48;
  constexpr size_t kTitleStart = 4;
  std::array<char32_t, kLooked + 1> characters;
  const std::u32string_view text(characters.data(),
                                 DecodeUtf8(line, characters.data(), kLooked + 1).value_or(0));
  const size_t number_from = text.find(U'第');
  const size_t kind = std::min(text.find_first_of(kChapterKinds, number_from),
                               text.find_first_of(kVolumeKinds, number_from));
  std::u32string title;
  for (size_t at = kind == std::u32string_view::npos ? 0 : kind + 1;
       at < text.size() && title.size() < kTitleStart; ++at) {
    if (!IsBlank(text[at])) title.push_back(text[at]);
  }
  return title;
}

// Whether a title is only a section's mark, (2) or （二）: the chapter's number repeated with it
// goes on with the same chapter (第一章(1), 第一章(2) …).
bool IsSectionMark(std::u32string_view title) {
  if (title.size() < 3 || (title[0] != U'(' && title[0] != U'（')) return false;
  size_t at = 1;
  while (at < title.size() && IsHeadingNumeral(title[at])) ++at;
  return at > 1 && at < title.size() && (title[at] == U')' || title[at] == U'）');
}

// Whether a heading's line has a title after its number and kind (marks alone are none).
bool HasTitle(const std::string& line) {
  std::u32string title = TitleStart(line);
  while (!title.empty() && std::u32string_view(U"：:、.．-—()（）").find(title.front()) !=
                               std::u32string_view::npos) {
    title.erase(0, 1);
  }
  return !title.empty();
}

// The series of a book's first stretch that number headings without titles, where another
// numbers them with titles: at least kMarkersAtLeast of each, the one with titles nearly always,
// the other at most a quarter of the time, and at least as often as the one with titles (page
// markers come more often than chapters; a few untitled parts or acts are a level above or a
// play's, and stay chapters).
std::vector<char32_t> MarkerSeries(const std::vector<HeadingCandidate>& stretch) {
  constexpr size_t kMarkersAtLeast = 3;
  struct Count {
    size_t headings = 0;
    size_t titled = 0;
  };
  std::map<char32_t, Count> by_series;
  for (const HeadingCandidate& candidate : stretch) {
    if (!Numbered(candidate.heading) || candidate.heading.only_next) continue;
    Count& count = by_series[candidate.heading.series];
    ++count.headings;
    count.titled += HasTitle(candidate.text) ? 1 : 0;
  }
  size_t most_titled = 0;  // the headings of the largest series with titles
  for (const auto& [series, count] : by_series) {
    if (count.headings >= kMarkersAtLeast && count.titled * 10 >= count.headings * 9) {
      most_titled = std::max(most_titled, count.headings);
    }
  }
  std::vector<char32_t> markers;
  if (most_titled == 0) return markers;
  for (const auto& [series, count] : by_series) {
    if (count.headings >= std::max(kMarkersAtLeast, most_titled) &&
        count.titled * 4 <= count.headings) {
      markers.push_back(series);
    }
  }
  return markers;
}

// The series whose headings, in the book's first stretch, run on straight into a title with a
// comma in it one after another (第一章黄金斩首，打响美元保卫战, then 第二章…): the book's way of
// writing titles, not sentences.
std::vector<char32_t> RunOnSeries(const std::vector<HeadingCandidate>& stretch) {
  std::map<char32_t, int64_t> last;  // by series, the last number run on
  std::vector<char32_t> series;
  for (const HeadingCandidate& candidate : stretch) {
    const HeadingLine& heading = candidate.heading;
    if (!heading.run_on) continue;
    const auto before = last.find(heading.series);
    if (before != last.end() && heading.number == before->second + 1 &&
        std::find(series.begin(), series.end(), heading.series) == series.end()) {
      series.push_back(heading.series);
    }
    last[heading.series] = heading.number;
  }
  return series;
}

// Whether two headings name the same chapter: the same kind and number, or the same word.
bool SameChapter(const HeadingCandidate& a, const HeadingCandidate& b) {
  if (Numbered(a.heading) && Numbered(b.heading)) {
    return a.heading.series == b.heading.series && a.heading.number == b.heading.number;
  }
  return IsWord(a.heading) && IsWord(b.heading) && a.text == b.text;
}

}  // namespace

ChapterChoice::ChapterChoice(HeadingRules& rules, ChapterFound found)
    : rules_(rules), found_(std::move(found)) {
  rules_.LookForAnyPrefix(true);
}

void ChapterChoice::Candidate(HeadingCandidate candidate) {
  Reached(candidate.start);
  if (!stretch_decided_ && stretch_.size() >= kMostStretchHeadings) DecideFirstStretch();
  if (!stretch_decided_) {
    stretch_.push_back(std::move(candidate));
    return;
  }
  TitleRunOn(candidate.heading);
  const std::string& prefix = candidate.heading.prefix;
  if (!prefix.empty() && std::find(prefixes_.begin(), prefixes_.end(), prefix) == prefixes_.end()) {
    candidate.heading.only_next = true;
  }
  if (Numbered(candidate.heading) && !candidate.heading.only_next &&
      std::find(marker_series_.begin(), marker_series_.end(), candidate.heading.series) !=
          marker_series_.end()) {
    ++report_.markers;
    Skipped(candidate.line, candidate.text, NotCut::kMarker);
    return;
  }
  if (volumes_are_chapters_ && candidate.heading.kind == HeadingKind::kVolume &&
      IsChapterVolume(candidate.heading)) {
    candidate.heading.kind = HeadingKind::kChapter;
  }
  Contents(std::move(candidate));
}

void ChapterChoice::TitleRunOn(HeadingLine& heading) const {
  if (heading.run_on && std::find(run_on_series_.begin(), run_on_series_.end(), heading.series) !=
                            run_on_series_.end()) {
    heading.run_on = false;
    heading.only_next = false;
  }
}

void ChapterChoice::Sentence(int64_t line, std::string text) {
  ++report_.sentences;
  Skipped(line, std::move(text), NotCut::kSentence);
}

void ChapterChoice::Reached(int64_t offset) {
  if (!stretch_decided_ && offset >= kFirstStretch) DecideFirstStretch();
}

void ChapterChoice::Finish() {
  if (!stretch_decided_) DecideFirstStretch();
  // No heading after a held run began it again: its headings are chapters. Those after it are
  // looked at again, and may hold another run.
  while (!held_run_.empty()) {
    Release(held_run_);
    std::vector<HeadingCandidate> after = std::move(after_);
    after_.clear();
    for (HeadingCandidate& candidate : after) Contents(std::move(candidate));
  }
  Release(run_);
  ResolvePending(nullptr);
  ResolveMatter(nullptr);
}

void ChapterChoice::DecideFirstStretch() {
  stretch_decided_ = true;
  std::map<std::string, size_t> by_prefix;
  size_t numbered = 0;
  for (const HeadingCandidate& candidate : stretch_) {
    if (candidate.heading.kind == HeadingKind::kNone || candidate.heading.number < 0) continue;
    ++numbered;
    if (!candidate.heading.prefix.empty()) ++by_prefix[candidate.heading.prefix];
  }
  std::vector<std::string> prefixes;
  for (const auto& [prefix, count] : by_prefix) {
    if (count >= kContentsRun && count * 4 >= numbered) prefixes.push_back(prefix);
  }
  // A book whose headings carry a prefix may change it later (上卷 …, then 下卷 …): other
  // prefixes are still looked for, and go with headings that are the next of their kind.
  rules_.LookForAnyPrefix(!prefixes.empty());
  rules_.SetPrefixes(prefixes);
  prefixes_ = prefixes;

  std::vector<HeadingCandidate> kept;
  bool dropped_before = false;  // a line dropped here was text between two headings
  for (HeadingCandidate& candidate : stretch_) {
    const std::string& prefix = candidate.heading.prefix;
    if (!prefix.empty() && prefixes.empty()) {  // no heading of a book without the pattern
      dropped_before = true;
      continue;
    }
    if (report_.prefix.empty() && !prefix.empty() && prefix == prefixes.front()) {
      report_.prefix = PrefixText(candidate.text);
    }
    candidate.text_before = candidate.text_before || dropped_before;
    dropped_before = false;
    kept.push_back(std::move(candidate));
  }
  stretch_.clear();
  const bool numbered_chapters = std::any_of(kept.begin(), kept.end(), [](const auto& c) {
    return c.heading.kind == HeadingKind::kChapter && c.heading.series != 0;
  });
  const bool volumes = std::any_of(kept.begin(), kept.end(), [](const auto& c) {
    return c.heading.kind == HeadingKind::kVolume && IsChapterVolume(c.heading);
  });
  volumes_are_chapters_ = !numbered_chapters && volumes;
  run_on_series_ = RunOnSeries(kept);
  for (HeadingCandidate& candidate : kept) TitleRunOn(candidate.heading);
  marker_series_ = MarkerSeries(kept);
  for (HeadingCandidate& candidate : kept) Candidate(std::move(candidate));
}

void ChapterChoice::Contents(HeadingCandidate candidate) {
  if (!held_run_.empty()) {
    // A table of contents may go on after a line of text of its own (a part's title and
    // summary): a heading that goes on from it, and one right after that.
    const auto goes_on = [this](const HeadingCandidate& c) { return GoesOn(held_run_, c); };
    const bool volume_or_goes_on = std::all_of(after_.begin(), after_.end(), [&](const auto& c) {
      return c.heading.kind == HeadingKind::kVolume || goes_on(c);
    });
    // A heading that begins the table again is the body's first, even right after a volume
    // line and the book's introduction.
    const bool begins_again = BeginsAgain(held_run_, candidate);
    if (!begins_again && !candidate.text_before && after_.size() <= 2 && volume_or_goes_on) {
      held_run_.insert(held_run_.end(), std::make_move_iterator(after_.begin()),
                       std::make_move_iterator(after_.end()));
      after_.clear();
      held_run_.push_back(std::move(candidate));
      if (held_run_.size() >= kMostHeldRun) Release(held_run_);
      return;
    }
    // Text under the heading that went on from it: the run was chapters after all.
    const bool chapters = std::any_of(after_.begin(), after_.end(), goes_on);
    if (begins_again) {
      ContentsFound(held_run_, after_.empty() ? &candidate : nullptr);
    } else if (chapters || after_.size() >= kMostHeldAfterRun ||
               candidate.start - held_run_.back().start > kMostBytesAfterRun) {
      Release(held_run_);
    } else {
      after_.push_back(std::move(candidate));
      return;
    }
    held_run_.clear();
    std::vector<HeadingCandidate> after = std::move(after_);
    after_.clear();
    for (HeadingCandidate& held : after) Contents(std::move(held));
    Contents(std::move(candidate));
    return;
  }
  if (!run_.empty() && !candidate.text_before) {
    if (BeginsAgain(run_, candidate)) {
      ContentsFound(run_, &candidate);
      run_.clear();
    }
    run_.push_back(std::move(candidate));
    if (run_.size() >= kMostHeldRun) Release(run_);
    return;
  }
  // Text stands before it: the run before it has ended.
  if (run_.size() >= kContentsRun || MayBeShortContents(run_)) {
    held_run_ = std::move(run_);
    run_.clear();
    Contents(std::move(candidate));
    return;
  }
  Release(run_);
  run_.push_back(std::move(candidate));
}

void ChapterChoice::Release(std::vector<HeadingCandidate>& candidates) {
  for (HeadingCandidate& candidate : candidates) Sequence(std::move(candidate));
  candidates.clear();
}

bool ChapterChoice::BeginsAgain(const std::vector<HeadingCandidate>& run,
                                const HeadingCandidate& c) const {
  if (c.heading.kind != HeadingKind::kChapter) return false;
  if (run.size() < kContentsRun) return MayBeShortContents(run) && SameChapter(run.front(), c);
  // The body's first heading may be missing, or glued to the table's last line: any of the
  // table's first few chapters begins it again.
  size_t chapters = 0;
  for (const HeadingCandidate& entry : run) {
    if (entry.heading.kind != HeadingKind::kChapter) continue;
    if (SameChapter(entry, c)) return true;
    if (++chapters == kContentsRun) break;
  }
  return false;
}

bool ChapterChoice::MayBeShortContents(const std::vector<HeadingCandidate>& run) {
  // Two chapters of a kind in order (第2章, then 第1章 as a reference back, is none).
  if (run.size() != kShortestContents) return false;
  const HeadingLine& first = run.front().heading;
  const HeadingLine& last = run.back().heading;
  return Numbered(first) && Numbered(last) && first.series == last.series &&
         last.number > LastNumber(first);
}

bool ChapterChoice::GoesOn(const std::vector<HeadingCandidate>& run,
                           const HeadingCandidate& c) const {
  if (!Numbered(c.heading)) return false;
  for (auto entry = run.rbegin(); entry != run.rend(); ++entry) {
    if (Numbered(entry->heading) && entry->heading.series == c.heading.series) {
      const int64_t last = LastNumber(entry->heading);
      return c.heading.number > last && c.heading.number - last <= kSmallJump;
    }
  }
  return false;
}

void ChapterChoice::ContentsFound(const std::vector<HeadingCandidate>& run,
                                  HeadingCandidate* body_start) {
  if (report_.contents_found++ < ChapterReport::kFirstContentsKept) {
    report_.contents.push_back({run.front().line, run.back().line, run.size()});
  }
  ResolvePending(nullptr);
  ResolveMatter(nullptr);
  last_number_.clear();
  last_heading_.clear();
  numbering_again_ = true;
  // The volume line before a volume's contents goes with the volume's first chapter.
  const HeadingCandidate& front = run.front();
  if (body_start && (front.heading.kind == HeadingKind::kVolume || front.cut_at < front.start)) {
    body_start->cut_at = front.cut_at;
  }
}

void ChapterChoice::Sequence(HeadingCandidate candidate) {
  ResolveMatter(&candidate);
  const HeadingLine& heading = candidate.heading;
  if (heading.only_next) {
    ResolvePending(&candidate);
    const auto last = last_number_.find(heading.series);
    if (last != last_number_.end() && heading.number == last->second + 1) {
      Accept(candidate);
    } else if (last == last_number_.end() && heading.run_on) {
      pending_ = std::move(candidate);
      pending_first_ = true;
    } else {
      ++report_.sentences;
      Skipped(candidate.line, candidate.text, NotCut::kSentence);
    }
    return;
  }
  if (heading.kind == HeadingKind::kVolume) {
    ResolvePending(nullptr);
    numbering_again_ = true;
    ++report_.volumes;
    if (report_.first_volumes.size() < ChapterReport::kFirstSkippedKept) {
      report_.first_volumes.push_back(std::move(candidate.text));
    }
    return;
  }
  if (!Numbered(heading)) {  // a word, or a number the rules could not read
    ResolvePending(nullptr);
    if (heading.matter && !last_number_.empty()) {
      matter_ = std::move(candidate);
      return;
    }
    Accept(candidate);
    if (heading.series == 0) numbering_again_ = true;
    return;
  }
  ResolvePending(&candidate);
  const int64_t number = heading.number;
  const auto last = last_number_.find(heading.series);
  if (last == last_number_.end()) {
    if (number <= 1 || numbering_again_) {
      Accept(candidate);
    } else {
      // A first chapter numbered past 1: a chapter unless a lower one follows (a reference
      // in the front matter to a later chapter).
      pending_ = std::move(candidate);
      pending_first_ = true;
    }
    return;
  }
  if ((numbering_again_ && number <= 1) ||
      (number > last->second && number - last->second <= kSmallJump)) {
    Accept(candidate);
  } else if (number == last->second) {
    // The same heading again (a site's navigation, a reference), or the chapter's next section,
    // is text; another title under the same number is the book's own mistake, and a chapter.
    const std::u32string title = TitleStart(candidate.text);
    if (title.empty() || title == TitleStart(last_heading_[heading.series]) ||
        IsSectionMark(title)) {
      Skip(candidate, NotCut::kRepeated);
    } else {
      Accept(candidate);
    }
  } else {
    pending_ = std::move(candidate);
    pending_first_ = false;
  }
}

void ChapterChoice::ResolvePending(const HeadingCandidate* next) {
  if (!pending_) return;
  HeadingCandidate pending = std::move(*pending_);
  pending_.reset();
  const bool same_kind =
      next && Numbered(next->heading) && next->heading.series == pending.heading.series;
  const int64_t from = LastNumber(pending.heading);
  if (pending_first_ && pending.heading.run_on) {
    // Only the next of its kind going on from it makes it a heading.
    if (same_kind && next->heading.number == from + 1) {
      Accept(pending);
    } else {
      ++report_.sentences;
      Skipped(pending.line, pending.text, NotCut::kSentence);
    }
    return;
  }
  if (pending_first_) {
    if (same_kind && next->heading.number < pending.heading.number) {
      Skip(pending, NotCut::kOutOfSequence);
    } else {
      Accept(pending);
    }
    return;
  }
  const auto last = last_number_.find(pending.heading.series);
  const bool next_goes_on_from_last = same_kind && last != last_number_.end() &&
                                      next->heading.number > last->second &&
                                      next->heading.number - last->second <= kSmallJump;
  const bool next_goes_on_from_it =
      same_kind && next->heading.number > from && next->heading.number - from <= kSmallJump;
  if (!next_goes_on_from_last && next_goes_on_from_it) {
    Accept(pending);  // a new numbering begins with it
  } else {
    Skip(pending, NotCut::kOutOfSequence);
  }
}

void ChapterChoice::ResolveMatter(const HeadingCandidate* next) {
  if (!matter_) return;
  HeadingCandidate matter = std::move(*matter_);
  matter_.reset();
  if (next && Numbered(next->heading)) {
    const auto last = last_number_.find(next->heading.series);
    if (last != last_number_.end() && next->heading.number > last->second &&
        next->heading.number - last->second <= kSmallJump) {
      ++report_.sections;
      Skipped(matter.line, matter.text, NotCut::kSection);
      return;
    }
  }
  Accept(matter);
  numbering_again_ = true;
}

void ChapterChoice::Accept(const HeadingCandidate& candidate) {
  if (Numbered(candidate.heading)) {
    const auto last = last_number_.find(candidate.heading.series);
    const int64_t number = candidate.heading.number;
    // A small step forward skips numbers; a larger one is a numbering of its own.
    if (last != last_number_.end() && !numbering_again_ && number > last->second + 1 &&
        number - last->second <= kSmallJump) {
      ++report_.gaps;
      if (report_.first_gaps.size() < ChapterReport::kFirstSkippedKept) {
        report_.first_gaps.push_back(
            {candidate.line, candidate.heading.series, last->second + 1, number - 1});
      }
    }
    last_number_[candidate.heading.series] = LastNumber(candidate.heading);
    last_heading_[candidate.heading.series] = candidate.text;
    numbering_again_ = false;
  }
  const int32_t cut_at = candidate.cut_at > last_cut_ ? candidate.cut_at : candidate.start;
  last_cut_ = cut_at;
  ChapterHead head = Numbered(candidate.heading) ? ChapterHead::kNumbered : ChapterHead::kWord;
  if (volumes_are_chapters_ && IsChapterVolume(candidate.heading)) {
    head = ChapterHead::kVolume;
  }
  found_(cut_at, candidate.text, head);
}

void ChapterChoice::Skip(const HeadingCandidate& candidate, NotCut why) {
  ++(why == NotCut::kRepeated ? report_.repeated : report_.out_of_sequence);
  Skipped(candidate.line, candidate.text, why);
}

void ChapterChoice::Skipped(int64_t line, std::string text, NotCut why) {
  std::vector<SkippedHeading>& kept = report_.first_skipped;
  const auto at = std::upper_bound(kept.begin(), kept.end(), line,
                                   [](int64_t l, const SkippedHeading& s) { return l < s.line; });
  if (at - kept.begin() >= static_cast<std::ptrdiff_t>(ChapterReport::kFirstSkippedKept)) return;
  kept.insert(at, {line, std::move(text), why});
  if (kept.size() > ChapterReport::kFirstSkippedKept) kept.pop_back();
}

}  // namespace quorvella
