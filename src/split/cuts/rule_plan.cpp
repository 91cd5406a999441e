#include "split/cuts/rule_plan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "split/chapters/chapter_headings.h"
#include "split/chapters/loose_headings.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/codec.h"
#include "values/text.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// A line longer than this is no heading and no blank line: only its start is kept.
constexpr size_t kKeptLineBytes = HeadingRules::kMostLineBytes;
// Lines of text between two headings that still leave them in one run, as a table of contents.
constexpr int64_t kShortLineBytes = 96;
constexpr int kMostShortLines = 3;
// The most characters of a line the user's heading rule is looked for in, blanks included.
constexpr size_t kMostRuleLineCharacters = HeadingRules::kMostLineCharacters + 4;
// Word headings (序章, 楔子 …) held until a chapter numbered with 第 is found, at most.
constexpr size_t kMostHeldWords = 64;
// Headings numbered without 第 held while no chapter numbered with 第 is found, at most (a book
// with more has too many chapters to cut at them).
constexpr size_t kMostLooseLines = 20000;
// The most characters a line numbered without 第 has, blanks around it included, and its
// bytes in any encoding (with a CR).
constexpr size_t kMostLooseCharacters = 4 + kMostLooseLineCharacters + 4;
constexpr size_t kMostLooseBytes = kMostLooseCharacters * 4 + 2;

// Bytes read at a time, and looked at first for a line break near a size's end (see
// SplitTuning): even, so that no unit spans two reads.
int64_t Block() {
  return std::max<int64_t>(Tuning().rule_block & ~1, 2);
}
int64_t FirstLook() {
  return std::max<int64_t>(Tuning().rule_first_look & ~1, 2);
}

// Whether the byte of `text` at `at` is a character's second byte, looking back no further
// than `floor`, where a character begins. Only byte values are looked at (a 0 byte is one
// below 0x80 like any other), a window at a time.
bool SecondByteAt(const SharedBytes& text, const Codec& codec, int64_t floor, int64_t at) {
  if (!codec.two_byte_code_page()) return false;
  const int32_t run_start = HighRunStart(Text::AdoptZeroFree(text), static_cast<int32_t>(floor),
                                         static_cast<int32_t>(at));
  return (at - run_start) % 2 == 1;
}

// The 0-based place of the first line feed at or after `from` (a unit boundary), where the
// bytes from `floor` on begin with a character: -1 when there is none, -2 when the book could
// not be read. Looked for near `from` first, then further in larger pieces (of even sizes, so
// that no unit spans two).
int64_t FindLineFeed(const SharedBytes& text, Encoding encoding, int64_t floor, int64_t from) {
  const Codec& codec = Codec::Of(encoding);
  bool second_byte_first = SecondByteAt(text, codec, floor, from);
  std::string block;
  for (int64_t piece = FirstLook(); from < text.size(); from += piece, piece = Block()) {
    const auto size = static_cast<int32_t>(std::min<int64_t>(piece, text.size() - from));
    block.resize(static_cast<size_t>(size));
    if (!text.Read(static_cast<int32_t>(from), size, block.data())) return -2;
    const int64_t feed = codec.FindLineFeed(block, 0, from, second_byte_first);
    if (feed >= 0) return feed;
    second_byte_first = codec.SecondByteAfter(block, second_byte_first);
  }
  return -1;
}

RuleCuts Unreadable(size_t parts) {
  RuleCuts cuts;
  cuts.parts = parts;
  cuts.unreadable = true;
  return cuts;
}

RuleCuts RuleFailed(int64_t line) {
  RuleCuts cuts;
  cuts.heading_rule_failed_at = line;
  return cuts;
}

RuleCuts Stopped() {
  RuleCuts cuts;
  cuts.stopped = true;
  return cuts;
}

RuleCuts CutBySize(const SharedBytes& text, Encoding encoding, int64_t size,
                   const RulePartFound& found, size_t most_parts) {
  const int unit = UnitSize(encoding);
  RuleCuts cuts;
  int32_t start = 0;
  do {
    // The line break must end at or after start + size: its feed unit begins at or after
    // start + size - unit, on a unit boundary.
    const int64_t earliest = std::max<int64_t>(start, start + size - unit);
    int32_t end = text.size();
    if (earliest < text.size()) {
      const auto from = static_cast<int32_t>((earliest + unit - 1) / unit * unit);
      const int64_t feed = from < text.size() ? FindLineFeed(text, encoding, start, from) : -1;
      if (feed == -2) return Unreadable(cuts.parts);
      if (feed >= 0) end = static_cast<int32_t>(feed + unit);
    }
    found({start, end, {}, {}});
    ++cuts.parts;
    start = end;
    if (cuts.parts == most_parts && start < text.size()) {
      ++cuts.parts;
      cuts.too_many = true;
      break;
    }
  } while (start < text.size());
  return cuts;
}

// Follows the lines of a book for its chapter headings, and gives a part every `per_part`
// chapters.
class ChapterCollector {
 public:
  ChapterCollector(Encoding encoding, int64_t per_part, const HeadingPattern& headings,
                   const RulePartFound& found, size_t most_parts)
      : rules_(encoding),
        encoding_(encoding),
        headings_(headings),
        per_part_(per_part),
        most_parts_(most_parts),
        found_(found),
        choice_(rules_, [this](int32_t cut_at, const std::string& heading, bool numbered) {
          Found(cut_at, heading, numbered);
        }) {}

  // A line that starts at `start` and is `length` bytes long, without its line break;
  // `first_bytes` holds all of it, or its first kKeptLineBytes bytes when it is longer.
  void Line(int32_t start, std::string_view first_bytes, int64_t length) {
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

  // Every line before `offset` has been given.
  void Reached(int64_t offset) { choice_.Reached(offset); }

  // The text has ended at `end`; gives how many parts it made.
  size_t Finish(int32_t end) {
    choice_.Finish();
    if (!headings_ && !numbered_found_) ChooseLoose();
    if (chapters_ > 0) Emit(end);
    return parts_;
  }

  ChapterReport report() const {
    ChapterReport report = choice_.report();
    report.loose_chapters = loose_chapters_;
    report.first_loose = first_loose_;
    return report;
  }
  // The line (from 1) that the user's rule could not tell a heading or not; 0 when none.
  int64_t rule_failed_at() const { return rule_failed_at_; }
  // A part past the most asked for has begun.
  bool too_many() const { return parts_ >= most_parts_; }
  size_t parts() const { return parts_; }

 private:
  // A line the heading rules read, and its text (when it is a heading or began as one).
  struct ReadLine {
    std::string bytes;
    uint64_t rules_changes = 0;
    HeadingLine heading;
    std::string text;
  };

  // The line that begins at `start`, read, given to the choice when it reads as a heading.
  bool Offer(int32_t start, const ReadLine& read) {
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
  const ReadLine& Read(std::string_view bytes) {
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
  void LineByTheUsersRule(int32_t start, std::string_view bytes) {
    std::array<char32_t, kMostRuleLineCharacters + 2> characters;  // and a CR, and one more
    const std::optional<size_t> count =
        Codec::Of(encoding_).Decode(bytes, characters.data(), characters.size());
    if (!count) return;  // no text in the encoding: no heading
    std::u32string_view line(characters.data(), *count);
    if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
    if (line.size() > kMostRuleLineCharacters) return;
    const size_t blanks = std::min(line.find_first_not_of(U" \t\u3000"), line.size());
    if (line.size() - blanks > HeadingRules::kMostLineCharacters) return;
    const std::optional<bool> found = headings_.FoundIn(line);
    if (!found) {
      rule_failed_at_ = line_number_;
    } else if (*found) {
      Chapter(start, LineText(bytes, encoding_).value_or(""));
    }
  }

  // A chapter the automatic choice found. Word headings (序章, 楔子 …) are held until a chapter
  // numbered with 第 is: a book with none may be numbered without 第 (ChooseLoose).
  void Found(int32_t cut_at, const std::string& heading, bool numbered) {
    if (!numbered_found_ && !numbered && held_words_.size() < kMostHeldWords) {
      held_words_.push_back({cut_at, heading});
      return;
    }
    NumberedFound();
    Chapter(cut_at, heading);
  }

  // The book numbers its chapters with 第: the words held are chapters, and the lines numbered
  // without 第 are text.
  void NumberedFound() {
    if (numbered_found_) return;
    numbered_found_ = true;
    for (const auto& [cut_at, heading] : held_words_) Chapter(cut_at, heading);
    held_words_ = {};
    loose_lines_ = {};
    loose_found_ = {};
  }

  // A line that is no heading numbered with 第, looked at as one numbered without it, while the
  // book has none numbered with 第.
  void LookLoose(int32_t start, std::string_view bytes) {
    if (numbered_found_ || headings_ || bytes.size() > kMostLooseBytes ||
        loose_lines_.size() == kMostLooseLines || !rules_.MayBeginLoose(bytes)) {
      return;
    }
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
  // book's order.
  void ChooseLoose() {
    numbered_found_ = true;
    const std::vector<size_t> chosen = LooseSeries(loose_lines_);
    loose_chapters_ = chosen.size();
    if (!chosen.empty()) first_loose_ = loose_found_[chosen.front()].heading;
    auto word = held_words_.begin();
    for (size_t index : chosen) {
      const HeldChapter& loose = loose_found_[index];
      for (; word != held_words_.end() && word->cut_at < loose.cut_at; ++word) {
        Chapter(word->cut_at, word->heading);
      }
      Chapter(loose.cut_at, loose.heading);
    }
    for (; word != held_words_.end(); ++word) Chapter(word->cut_at, word->heading);
  }

  // A line of `length` bytes that is no heading: text, unless it is one of a few short lines
  // (a table of contents may give each heading its title on lines of their own).
  void NotHeading(int64_t length) {
    volume_start_ = -1;
    if (length > kShortLineBytes || ++short_lines_since_heading_ > kMostShortLines) {
      text_since_heading_ = true;
    }
  }

  // A chapter whose part, when it begins one, begins at `cut_at`.
  void Chapter(int32_t cut_at, const std::string& heading) {
    if (too_many()) return;
    if (chapters_ > 0 && chapters_ % per_part_ == 0) {
      Emit(cut_at);
      part_.from = cut_at;
    }
    if (chapters_ % per_part_ == 0) part_.first_heading = heading;
    part_.last_heading = heading;
    ++chapters_;
  }
  void Emit(int32_t end) {
    part_.to = end;
    found_(part_);
    ++parts_;
  }

  HeadingRules rules_;
  Encoding encoding_;
  const HeadingPattern& headings_;
  int64_t rule_failed_at_ = 0;
  int64_t per_part_;
  size_t most_parts_;
  const RulePartFound& found_;
  ChapterChoice choice_;
  int64_t line_number_ = 0;
  int32_t volume_start_ = -1;
  bool text_since_heading_ = true;
  int short_lines_since_heading_ = 0;
  int64_t chapters_ = 0;
  size_t parts_ = 0;
  RulePart part_;  // the part being looked for; it begins at the text's start
  std::array<ReadLine, 4> recent_;
  size_t next_recent_ = 0;

  struct HeldChapter {
    int32_t cut_at = 0;
    std::string heading;
  };
  bool numbered_found_ = false;           // a chapter numbered with 第, or too many words
  std::vector<HeldChapter> held_words_;   // word headings, until then
  std::vector<LooseLine> loose_lines_;    // lines numbered without 第, until then,
  std::vector<HeldChapter> loose_found_;  // and where their parts would begin
  size_t loose_chapters_ = 0;
  std::string first_loose_;
};

RuleCuts CutByChapters(const SharedBytes& text, Encoding encoding, const CutRule& rule,
                       const RulePartFound& found, const ChunkSink& seen, size_t most_parts) {
  const int unit = UnitSize(encoding);
  ChapterCollector collector(encoding, rule.amount, rule.headings, found, most_parts);
  const int64_t block_size = Block();
  std::string block(static_cast<size_t>(std::min<int64_t>(block_size, text.size())), '\0');
  std::string carried;  // the first bytes of a line begun in an earlier block
  int64_t line_start = 0;
  const Codec& codec = Codec::Of(encoding);
  bool second_byte_first = false;  // the block begins with a character's second byte
  for (int64_t block_start = 0; block_start < text.size(); block_start += block_size) {
    const auto size =
        static_cast<int32_t>(std::min<int64_t>(block_size, text.size() - block_start));
    if (!text.Read(static_cast<int32_t>(block_start), size, block.data())) return Unreadable(0);
    if (seen && !seen(block.data(), static_cast<size_t>(size))) return Stopped();
    const std::string_view bytes(block.data(), static_cast<size_t>(size));
    collector.Reached(line_start);
    for (int64_t feed = codec.FindLineFeed(bytes, 0, block_start, second_byte_first); feed >= 0;
         feed = codec.FindLineFeed(bytes, static_cast<size_t>(feed + unit - block_start),
                                   block_start, second_byte_first)) {
      std::string_view line;
      if (line_start >= block_start) {
        line =
            bytes.substr(static_cast<size_t>(line_start - block_start),
                         static_cast<size_t>(std::min<int64_t>(feed - line_start, kKeptLineBytes)));
      } else {
        const size_t room = kKeptLineBytes - std::min(carried.size(), kKeptLineBytes);
        carried.append(bytes.substr(0, std::min(static_cast<size_t>(feed - block_start), room)));
        line = carried;
      }
      collector.Line(static_cast<int32_t>(line_start), line, feed - line_start);
      carried.clear();
      line_start = feed + unit;
      if (collector.too_many()) {
        RuleCuts cuts;
        cuts.parts = collector.parts() + 1;
        cuts.too_many = true;
        cuts.chapters = collector.report();
        return cuts;
      }
      if (collector.rule_failed_at() > 0) return RuleFailed(collector.rule_failed_at());
    }
    second_byte_first = codec.SecondByteAfter(bytes, second_byte_first);
    // The line still open at the block's end.
    if (line_start < block_start + size && carried.size() < kKeptLineBytes) {
      const int64_t from = std::max(line_start, block_start);
      carried.append(bytes.substr(static_cast<size_t>(from - block_start),
                                  std::min(static_cast<size_t>(block_start + size - from),
                                           kKeptLineBytes - carried.size())));
    }
  }
  if (line_start < text.size()) {
    collector.Line(static_cast<int32_t>(line_start), carried, text.size() - line_start);
    if (collector.rule_failed_at() > 0) return RuleFailed(collector.rule_failed_at());
  }

  RuleCuts cuts;
  cuts.parts = collector.Finish(text.size());
  cuts.too_many = cuts.parts > most_parts;
  cuts.no_heading = cuts.parts == 0;
  cuts.read_whole = true;
  cuts.chapters = collector.report();
  return cuts;
}

}  // namespace

RuleCuts CutByRule(const SharedBytes& text, Encoding encoding, const CutRule& rule,
                   const RulePartFound& found, const ChunkSink& seen, size_t most_parts) {
  if (rule.kind == CutRule::Kind::kSize) {
    return CutBySize(text, encoding, rule.amount, found, most_parts);
  }
  return CutByChapters(text, encoding, rule, found, seen, most_parts);
}

HeaderBreak FirstLineBreak(const SharedBytes& text, Encoding encoding) {
  const int64_t feed = FindLineFeed(text, encoding, 0, 0);
  const int unit = UnitSize(encoding);
  if (feed < unit) return HeaderBreak::kLf;
  const Codec& codec = Codec::Of(encoding);
  std::string before(static_cast<size_t>(unit), '\0');
  if (!text.Read(static_cast<int32_t>(feed - unit), unit, before.data())) return HeaderBreak::kLf;
  // A 0D byte that is a character's second byte is no carriage return.
  const bool cr = before == codec.cr() && !SecondByteAt(text, codec, 0, feed - unit);
  return cr ? HeaderBreak::kCrlf : HeaderBreak::kLf;
}

std::string FirstLine(const SharedBytes& text, Encoding encoding, int32_t from, int32_t to) {
  constexpr int32_t kLooked = 1024;
  std::string bytes(static_cast<size_t>(std::clamp(to - from, 0, kLooked)), '\0');
  if (!text.Read(from, static_cast<int32_t>(bytes.size()), bytes.data())) return {};
  // A part cut into a count begins with the line break before it: its line is the next.
  const std::string cr = *InEncoding("\r"_text, encoding);
  const std::string lf = *InEncoding("\n"_text, encoding);
  size_t start = 0;
  while (bytes.compare(start, cr.size(), cr) == 0 || bytes.compare(start, lf.size(), lf) == 0) {
    start += cr.size();
  }
  bytes.erase(0, start);
  const size_t feed = FindInUnits(bytes, lf, 0, UnitSize(encoding));
  bool cut_short = false;
  std::optional<std::string> line;
  if (feed != std::string::npos || to - from <= kLooked) {
    if (feed != std::string::npos) bytes.resize(feed);
    line = LineText(bytes, encoding);
  } else {
    // The line goes on past what was read, which may end inside a character.
    cut_short = true;
    for (size_t dropped = 0; !line && dropped < 4 && dropped < bytes.size(); ++dropped) {
      line = LineText(std::string_view(bytes).substr(0, bytes.size() - dropped), encoding);
    }
  }
  if (!line) return {};
  // At most kShownLineCharacters characters of it.
  size_t characters = 0;
  for (size_t at = 0; at < line->size(); ++at) {
    if ((static_cast<unsigned char>((*line)[at]) & 0xC0) == 0x80) continue;
    if (characters++ == kShownLineCharacters) {
      line->resize(at);
      cut_short = true;
      break;
    }
  }
  return cut_short ? *line + "…" : *line;
}

}  // namespace quorvella
