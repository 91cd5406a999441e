#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "split/chapters/chapter_choice.h"
#include "split/chapters/chapter_headings.h"
#include "split/chapters/heading_pattern.h"
#include "split/chapters/loose_headings.h"
#include "split/encodings/book_encoding.h"

namespace quorvella {

// Told of each chapter of the book, in order: the place its part would begin at (a volume line
// before it included), and its heading as UTF-8, blanks trimmed.
using ChapterRead = std::function<void(int32_t cut_at, const std::string& heading)>;

// Reads a book's lines, in order, for its chapters: by the user's heading rule when one is
// given (every line of at most 64 characters it is found in), else by the automatic choice
// (ChapterChoice over the lines the heading rules read as headings; a book with no chapter
// numbered with 第 by the run of lines numbered without it that LooseSeries finds). Holds only
// what the choice needs: the lines it reads are few, and at most a bounded number are held.
class ChapterReader {
 public:
  // Of a line longer than this, only its first bytes need to be given: it is no heading and no
  // blank line, though a heading may be glued to its start.
  static constexpr size_t kKeptLineBytes = HeadingRules::kMostLineBytes;

  ChapterReader(Encoding encoding, HeadingPattern headings, ChapterRead found);

  // A line that starts at `start` and is `length` bytes long, without its line break;
  // `first_bytes` holds all of it, or its first kKeptLineBytes bytes when it is longer.
  void Line(int32_t start, std::string_view first_bytes, int64_t length);
  // Every line before `offset` has been given.
  void Reached(int64_t offset) { choice_.Reached(offset); }
  // Every line has been given: the chapters still held are told.
  void Finish();

  // What the automatic choice decided besides its chapters.
  ChapterReport report() const;
  // The line (from 1) that the user's rule could not tell a heading or not; 0 when none.
  int64_t rule_failed_at() const { return rule_failed_at_; }

 private:
  // A line the heading rules read, and its text (when it is a heading or began as one).
  struct ReadLine {
    std::string bytes;
    uint64_t rules_changes = 0;
    HeadingLine heading;
    std::string text;
  };
  struct HeldChapter {
    int32_t cut_at = 0;
    std::string heading;
    bool volume = false;  // a volume line, no chapter when lines numbered without 第 are
  };

  bool Offer(int32_t start, const ReadLine& read);
  const ReadLine& Read(std::string_view bytes);
  void LineByTheUsersRule(int32_t start, std::string_view bytes);
  void Found(int32_t cut_at, const std::string& heading, ChapterHead head);
  void NumberedFound();
  void LookLoose(int32_t start, std::string_view bytes);
  void ChooseLoose();
  void NotHeading(int64_t length);

  HeadingRules rules_;
  Encoding encoding_;
  HeadingPattern headings_;
  ChapterRead chapter_;
  ChapterChoice choice_;
  int64_t rule_failed_at_ = 0;
  // The forms, in the book's encoding, of the character every line the user's rule is found
  // in holds, when the rule says so (HeadingPattern::leading_character) and the codec can tell
  // them (Codec::FormsOf); empty when every line is read.
  std::vector<std::string> rule_character_forms_;
  int64_t line_number_ = 0;
  int32_t volume_start_ = -1;
  bool text_since_heading_ = true;
  int short_lines_since_heading_ = 0;
  // The last few lines read: a book whose every line reads as a heading mostly repeats a few
  // of them, which are read once.
  std::array<ReadLine, 4> recent_;
  size_t next_recent_ = 0;

  bool numbered_found_ = false;           // a chapter numbered with 第, or too many words
  std::vector<HeldChapter> held_words_;   // word headings and volume lines, until then
  std::vector<LooseLine> loose_lines_;    // lines numbered without 第, until then,
  std::vector<HeldChapter> loose_found_;  // and where their parts would begin
  size_t loose_chapters_ = 0;
  std::string first_loose_;
  std::vector<std::string> loose_volumes_;  // volume lines above them, when they are chapters
};

}  // namespace quorvella
