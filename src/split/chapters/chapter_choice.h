#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "split/chapters/chapter_headings.h"

namespace quorvella {

// A line the heading rules read as a heading or a volume line, as the book's lines are read.
struct HeadingCandidate {
  int32_t start = 0;  // where its line begins in the text
  // Where a part that begins with it begins: at the volume line before it (blank lines between),
  // or at its own line.
  int32_t cut_at = 0;
  int64_t line = 0;  // its line's number, from 1
  HeadingLine heading;
  // A line of text stands between it and the heading-like line before it.
  bool text_before = false;
  std::string text;  // its line as UTF-8, blanks trimmed
};

// Why a line that reads as a heading is no chapter's start.
enum class NotCut {
  kOutOfSequence,  // its number does not go on from the chapter before it
  kRepeated,       // its number is the chapter's before it
  kSentence,       // it goes on as a sentence
  kSection,        // front or back matter inside a chapter: a section of it
  kMarker,         // of a series without titles beside one with titles (a site's page markers)
};

struct SkippedHeading {
  int64_t line = 0;
  std::string text;
  NotCut why = NotCut::kOutOfSequence;
};

// What the chapter rule decided besides its cuts, for a preview.
struct ChapterReport {
  // A table of contents: its lines, first to last, which were not cut at.
  struct Contents {
    int64_t first_line = 0;
    int64_t last_line = 0;
    size_t entries = 0;
  };
  // Numbers a kind's chapters skip: first to last are missing before the heading on `line`.
  struct Gap {
    int64_t line = 0;
    char32_t series = 0;  // as HeadingLine::series
    int64_t first = 0;
    int64_t last = 0;
  };
  static constexpr size_t kFirstSkippedKept = 5;
  // Only the first tables of contents are kept, whatever the book holds.
  static constexpr size_t kFirstContentsKept = 20;

  std::vector<Contents> contents;  // the first few, in the book's order
  size_t contents_found = 0;       // all of them
  size_t out_of_sequence = 0;
  size_t repeated = 0;
  size_t sentences = 0;
  size_t sections = 0;
  size_t markers = 0;
  std::vector<SkippedHeading> first_skipped;  // the first few, in the book's order
  std::string prefix;                         // a prefix the headings carry (UTF-8), if any
  size_t volumes = 0;                         // volume lines (第一卷 …) between chapters
  std::vector<std::string> first_volumes;     // the first few, as UTF-8
  size_t gaps = 0;                            // numbers skipped in a kind's sequence
  std::vector<Gap> first_gaps;                // the first few, in the order they were found
  // A book with no heading numbered with 第 is cut at a run of headings numbered without it
  // (1、标题): how many, and the first.
  size_t loose_chapters = 0;
  std::string first_loose;
};

// What heads a chapter the rule cuts at.
enum class ChapterHead : uint8_t {
  kWord,      // 序章, 楔子: no number
  kNumbered,  // 第十二章, Chapter 12
  kVolume,  // 第一卷, in a book that numbers no chapter with 第 (its chapters may be 1、标题)
};

// A chapter the rule cuts at: where its part begins, its heading, and what heads it.
using ChapterFound =
    std::function<void(int32_t cut_at, const std::string& heading, ChapterHead head)>;

// Decides which heading-like lines begin chapters, told of them in the book's order:
//  - From the book's first stretch (the first MiB): which prefixes its headings carry (a prefix
//    that at least 3 of them, and a quarter, carry; in such a book a heading after another
//    prefix is one only as the next of its kind), and whether 卷, 部 or 部分 number its chapters
//    (when no chapter heading is numbered there), and which series are no chapters: where one kind
//    numbers headings with titles (第一回 宴桃园) and another without (第2节, a site's page
//    markers between them), each at least 3 times, the kind without titles is not cut at.
//  - A table of contents is a run of at least 3 headings (or two chapters of a kind in order)
//    with nothing but blank lines, or a few short lines (their titles), between them, followed
//    by a heading that begins the run again (the same number and kind, or the same word, as one
//    of its first 3 chapters; the first of a run of two): the run is no
//    chapter, and the chapters' numbers start again after it. The run may go on after a line
//    of text (a part's title and summary) with two headings that go on from its numbering.
//  - Each kind (章, 回, Chapter …) numbers its chapters in sequence: a heading is a chapter's
//    start when its number is the first of its kind, goes on from the kind's last number by at
//    most kSmallJump, or is 1 after a volume line, a word heading or a table of contents. One
//    that repeats the last number is text, unless its title is another (the book numbered two
//    chapters the same); one that jumps elsewhere is text unless the heading after it goes on
//    from it (a new numbering: a second book in one file). A heading that reads as one only in
//    sequence (HeadingLine::only_next) is a chapter only as the next of its kind. Front or back
//    matter (序, 后记 …) after a chapter, followed by the next chapter of that chapter's kind, is
//    a section of its chapter (a story's preface in a collection); before the first chapter and
//    after the last it is a chapter.
// Only the first stretch, and a run that may be a table of contents (up to a bound), are held
// before they are decided: the rest is decided one heading behind the book's reading.
class ChapterChoice {
 public:
  ChapterChoice(HeadingRules& rules, ChapterFound found);

  void Candidate(HeadingCandidate candidate);
  // A line that began as a heading and went on as a sentence.
  void Sentence(int64_t line, std::string text);
  // Every line before `offset` has been told.
  void Reached(int64_t offset);
  // The book has ended: decides what is still held.
  void Finish();

  const ChapterReport& report() const { return report_; }

 private:
  // Bytes of the book looked at for its prefixes and numbering before any chapter is cut.
  static constexpr int64_t kFirstStretch = int64_t{1} << 20;
  static constexpr size_t kContentsRun = 3;
  static constexpr size_t kShortestContents = 2;
  static constexpr int64_t kSmallJump = 10;
  // A run that may be a table of contents is taken for chapters once this many headings, or
  // this many bytes, follow it without deciding it.
  static constexpr size_t kMostHeldAfterRun = 16;
  static constexpr int64_t kMostBytesAfterRun = int64_t{1} << 20;
  // Bounds on what is held, whatever the book: the first stretch ends early after this many
  // headings, and a run this long is taken for chapters (a table of contents is shorter).
  static constexpr size_t kMostStretchHeadings = 4096;
  static constexpr size_t kMostHeldRun = 10000;

  void DecideFirstStretch();
  // A heading run on into its title (HeadingLine::run_on) of a series the book writes so is a
  // heading as any other.
  void TitleRunOn(HeadingLine& heading) const;
  // The stages, in order: the table of contents, the numbering, the cut.
  void Contents(HeadingCandidate candidate);
  void Release(std::vector<HeadingCandidate>& candidates);
  bool BeginsAgain(const std::vector<HeadingCandidate>& run, const HeadingCandidate& c) const;
  bool GoesOn(const std::vector<HeadingCandidate>& run, const HeadingCandidate& c) const;
  // Whether a run shorter than kContentsRun may still be a table of contents.
  static bool MayBeShortContents(const std::vector<HeadingCandidate>& run);
  void ContentsFound(const std::vector<HeadingCandidate>& run, HeadingCandidate* body_start);
  void Sequence(HeadingCandidate candidate);
  void ResolvePending(const HeadingCandidate* next);
  void ResolveMatter(const HeadingCandidate* next);
  void Accept(const HeadingCandidate& candidate);
  void Skip(const HeadingCandidate& candidate, NotCut why);
  void Skipped(int64_t line, std::string text, NotCut why);

  HeadingRules& rules_;
  ChapterFound found_;
  ChapterReport report_;
  bool stretch_decided_ = false;
  std::vector<HeadingCandidate> stretch_;
  bool volumes_are_chapters_ = false;
  std::vector<std::string> prefixes_;    // the prefixes the book's headings carry
  std::vector<char32_t> marker_series_;  // series not cut at: markers beside titled chapters
  std::vector<char32_t> run_on_series_;  // series whose titles run on from their kind

  std::vector<HeadingCandidate> run_;       // headings with nothing but blank lines between
  std::vector<HeadingCandidate> held_run_;  // a run that may be a table of contents,
  std::vector<HeadingCandidate> after_;     // and the headings after it meanwhile

  std::map<char32_t, int64_t> last_number_;       // by kind
  std::map<char32_t, std::string> last_heading_;  // the line of the last, by kind
  bool numbering_again_ = false;                  // after a volume, a word heading or contents
  // A heading out of sequence, waiting for the next to say whether a new numbering begins.
  std::optional<HeadingCandidate> pending_;
  bool pending_first_ = false;  // it is its kind's first, and a chapter unless one below follows
  // Front or back matter after a chapter, waiting for the next heading to say whether it stands
  // inside a chapter.
  std::optional<HeadingCandidate> matter_;
  int32_t last_cut_ = -1;
};

}  // namespace quorvella
