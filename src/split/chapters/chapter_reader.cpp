#include "split/chapters/chapter_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "split/encodings/codec.h"
#include "values/characters.h"

namespace quorvella {
namespace {

// Lines of text between two headings that still leave them in one run, as a table of contents.
constexpr int64_t kShortLineBytes = 96;
constexpr int kMostShortLines = 3;
// The most characters of a line the user's heading rule is looked for in, blanks included.
constexpr size_t kMostRuleLineCharacters = HeadingRules::kMostLineCharacters + 4;
// Word headings (序章, 楔子 …) and volume lines held until a chapter numbered with 第 is found,
// at most.
constexpr size_t kMostHeldWords = 64;
// Headings numbered without 第 held while no chapter numbered with 第 is found, at most (a book
// with more has too many chapters to cut at them).
constexpr size_t kMostLooseLines = 20000;
// The most characters a line numbered without 第 has, blanks around it included, and its
// bytes in any encoding (with a CR).
constexpr size_t kMostLooseCharacters = 4 + kMostLooseLineCharacters + 4;
constexpr size_t kMostLooseBytes = kMostLooseCharacters * 4 + 2;

}  // namespace

ChapterReader::ChapterReader(Encoding encoding, HeadingPattern headings, ChapterRead found)
    : rules_(encoding),
      encoding_(encoding),
      headings_(std::move(headings)),
      chapter_(std::move(found)),
      choice_(rules_, [this](int32_t cut_at, const std::string& heading, ChapterHead head) {
        Found(cut_at, heading, head);
      }) {
  if (const std::optional<char32_t> leading = headings_.leading_character()) {
    rule_character_forms_ = Codec::Of(encoding_).FormsOf(*leading);
  }
}

void ChapterReader::Line(int32_t start, std::string_view first_bytes, int64_t length) {
  ++line_number_;
  if (length > static_cast<int64_t>(kKeptLineBytes)) {
    // A heading may be glued to its chapter's text: only its start is read.
    if (!headings_ && rules_.MayBegin(first_bytes)) {
      const ReadLine& read = Read(first_bytes);
      if (read.heading.run_on) Offer(start, read);
    }
    NotHeading(length);
    return;
  }
  if (headings_) {
    LineByTheUsersRule(start, first_bytes);
    return;
  }
  // A volume line keeps its chapter across blank lines; whether only blank lines stand
  // between two headings tells a table of contents.
  if ((volume_start_ >= 0 || !text_since_heading_) && rules_.IsBlankLine(first_bytes)) return;
  if (!rules_.MayRead(first_bytes)) {  // most lines
    LookLoose(start, first_bytes);
    NotHeading(length);
    return;
  }
  const ReadLine& read = Read(first_bytes);
  if (!Offer(start, read)) {
    if (read.heading.sentence) choice_.Sentence(line_number_, read.text);
    LookLoose(start, first_bytes);
    NotHeading(length);
  }
}

// The line that begins at `start`, read, given to the choice when it reads as a heading.
bool ChapterReader::Offer(int32_t start, const ReadLine& read) {
  HeadingLine heading = read.heading;
  if (heading.only_next) heading.kind = HeadingKind::kChapter;  // the sequence decides
  if (heading.kind == HeadingKind::kNone) return false;
  HeadingCandidate candidate;
  candidate.start = start;
  candidate.cut_at =
      heading.kind == HeadingKind::kChapter && volume_start_ >= 0 ? volume_start_ : start;
  candidate.line = line_number_;
  candidate.text_before = text_since_heading_;
  candidate.text = read.text;
  volume_start_ = heading.kind == HeadingKind::kVolume ? start : -1;
  candidate.heading = std::move(heading);
  text_since_heading_ = false;
  short_lines_since_heading_ = 0;
  choice_.Candidate(std::move(candidate));
  return true;
}

// The line `bytes` read by the rules. The last few lines read are kept: a book whose every
// line reads as a heading mostly repeats a few of them, which are read once.
const ChapterReader::ReadLine& ChapterReader::Read(std::string_view bytes) {
  for (const ReadLine& read : recent_) {
    if (read.bytes == bytes && read.rules_changes == rules_.changes()) return read;
  }
  ReadLine& read = recent_[next_recent_];
  next_recent_ = (next_recent_ + 1) % recent_.size();
  read.bytes.assign(bytes);
  read.rules_changes = rules_.changes();
  read.heading = rules_.Read(bytes);
  const bool shown =
      read.heading.kind != HeadingKind::kNone || read.heading.only_next || read.heading.sentence;
  read.text.clear();
  if (shown) {
    // The start of a longer line may end inside a character.
    std::optional<std::string> text;
    for (size_t cut = 0; !text && cut < 4 && cut < bytes.size(); ++cut) {
      text = LineText(bytes.substr(0, bytes.size() - cut), encoding_);
    }
    read.text = text.value_or("");
  }
  return read;
}

// A line the user's rule decides: a heading when the rule is found in it, at most
// kMostRuleLineCharacters characters long and HeadingRules::kMostLineCharacters after the
// blanks it begins with. Only as many characters as that are decoded.
void ChapterReader::LineByTheUsersRule(int32_t start, std::string_view bytes) {
  // Most lines of a book lack what the rule says every heading holds (or begins with). Found in
  // the bytes, the character may still be none of the line's: the line is then read as any.
  if (!rule_character_forms_.empty() &&
      std::none_of(rule_character_forms_.begin(), rule_character_forms_.end(),
                   [&](const std::string& form) {
                     return headings_.begins_line() ? bytes.starts_with(form)
                                                    : bytes.find(form) != std::string_view::npos;
                   })) {
    return;
  }
  std::array<char32_t, kMostRuleLineCharacters + 2> characters;  // and a CR, and one more
  const std::optional<size_t> count =
      Codec::Of(encoding_).Decode(bytes, characters.data(), characters.size());
  if (!count) return;  // no text in the encoding: no heading
  std::u32string_view line(characters.data(), *count);
  if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
  if (line.size() > kMostRuleLineCharacters) return;
  const size_t blanks = std::min(line.find_first_not_of(kBlankCharacters), line.size());
  if (line.size() - blanks > HeadingRules::kMostLineCharacters) return;
  const std::optional<bool> found = headings_.FoundIn(line);
  if (!found) {
    rule_failed_at_ = line_number_;
  } else if (*found) {
    chapter_(start, LineText(bytes, encoding_).value_or(""));
  }
}

// A chapter the automatic choice found. Word headings (序章, 楔子 …) and volume lines are held
// until a chapter numbered with 第 is: a book with none may be numbered without 第 (ChooseLoose).
void ChapterReader::Found(int32_t cut_at, const std::string& heading, ChapterHead head) {
  if (!numbered_found_ && head != ChapterHead::kNumbered && held_words_.size() < kMostHeldWords) {
    held_words_.push_back({cut_at, heading, head == ChapterHead::kVolume});
    return;
  }
  NumberedFound();
  chapter_(cut_at, heading);
}

// The book numbers its chapters with 第: the words held are chapters, and the lines numbered
// without 第 are text.
void ChapterReader::NumberedFound() {
  if (numbered_found_) return;
  numbered_found_ = true;
  for (const HeldChapter& held : held_words_) chapter_(held.cut_at, held.heading);
  held_words_ = {};
  loose_lines_ = {};
  loose_found_ = {};
}

// A line that is no heading numbered with 第, looked at as one numbered without it, while the
// book has none numbered with 第.
void ChapterReader::LookLoose(int32_t start, std::string_view bytes) {
  if (numbered_found_ || headings_ || loose_lines_.size() == kMostLooseLines ||
      !rules_.MayBeginLoose(bytes)) {
    return;
  }
  bytes.remove_prefix(rules_.LeadingBlankBytes(bytes));  // indented, or centred
  if (bytes.size() > kMostLooseBytes) return;
  std::array<char32_t, kMostLooseCharacters + 2> characters;  // a CR, and one more
  const std::optional<size_t> count =
      Codec::Of(encoding_).Decode(bytes, characters.data(), characters.size());
  if (!count) return;
  std::u32string_view line(characters.data(), *count);
  if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
  if (line.size() > kMostLooseCharacters) return;
  const std::optional<LooseHeading> heading = ReadLoose(line);
  if (!heading) return;
  loose_lines_.push_back({start, *heading});
  loose_found_.push_back(
      {volume_start_ >= 0 ? volume_start_ : start, LineText(bytes, encoding_).value_or("")});
}

// The book has ended with no chapter numbered with 第: its chapters are the run of lines
// numbered without it that LooseSeries finds, if any, with the word headings held, in the
// book's order. Its volume lines are then the level above: each goes with the chapter right
// after it (the loose line's cut), as a volume does in a book numbered with 第; without such a
// run they are its chapters.
void ChapterReader::ChooseLoose() {
  numbered_found_ = true;
  const std::vector<size_t> chosen = LooseSeries(loose_lines_);
  loose_chapters_ = chosen.size();
  if (!chosen.empty()) {
    first_loose_ = loose_found_[chosen.front()].heading;
    for (const HeldChapter& held : held_words_) {
      if (held.volume) loose_volumes_.push_back(held.heading);
    }
    std::erase_if(held_words_, [](const HeldChapter& held) { return held.volume; });
  }
  auto word = held_words_.begin();
  for (size_t index : chosen) {
    const HeldChapter& loose = loose_found_[index];
    for (; word != held_words_.end() && word->cut_at < loose.cut_at; ++word) {
      chapter_(word->cut_at, word->heading);
    }
    chapter_(loose.cut_at, loose.heading);
  }
  for (; word != held_words_.end(); ++word) chapter_(word->cut_at, word->heading);
}

// A line of `length` bytes that is no heading: text, unless it is one of a few short lines
// (a table of contents may give each heading its title on lines of their own).
void ChapterReader::NotHeading(int64_t length) {
  volume_start_ = -1;
  if (length > kShortLineBytes || ++short_lines_since_heading_ > kMostShortLines) {
    text_since_heading_ = true;
  }
}

void ChapterReader::Finish() {
  choice_.Finish();
  if (!headings_ && !numbered_found_) ChooseLoose();
}

ChapterReport ChapterReader::report() const {
  ChapterReport report = choice_.report();
  report.loose_chapters = loose_chapters_;
  report.first_loose = first_loose_;
  report.volumes += loose_volumes_.size();
  for (const std::string& volume : loose_volumes_) {
    if (report.first_volumes.size() == ChapterReport::kFirstSkippedKept) break;
    report.first_volumes.push_back(volume);
  }
  return report;
}

}  // namespace quorvella
