#include "split/cuts/rule_plan.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "split/chapters/chapter_headings.h"
#include "split/chapters/chapter_reader.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/codec.h"
#include "values/text.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// Of a line longer than this, only its first bytes are given to the chapter reader.
constexpr size_t kKeptLineBytes = ChapterReader::kKeptLineBytes;

// Bytes read at a time, and looked at first for a line break near a size's end (see
// SplitTuning): even, so that no unit spans two reads.
int64_t Block(const SplitTuning& tuning) {
  return std::max<int64_t>(tuning.rule_block & ~1, 2);
}
int64_t FirstLook(const SplitTuning& tuning) {
  return std::max<int64_t>(tuning.rule_first_look & ~1, 2);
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
int64_t FindLineFeed(const SharedBytes& text, Encoding encoding, int64_t floor, int64_t from,
                     const SplitTuning& tuning) {
  const Codec& codec = Codec::Of(encoding);
  bool second_byte_first = SecondByteAt(text, codec, floor, from);
  std::string block;
  for (int64_t piece = FirstLook(tuning); from < text.size();
       from += piece, piece = Block(tuning)) {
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
                   const SplitTuning& tuning, const RulePartFound& found, size_t most_parts) {
  const int unit = Codec::Of(encoding).unit();
  RuleCuts cuts;
  int32_t start = 0;
  do {
    // The line break must end at or after start + size: its feed unit begins at or after
    // start + size - unit, on a unit boundary.
    const int64_t earliest = std::max<int64_t>(start, start + size - unit);
    int32_t end = text.size();
    if (earliest < text.size()) {
      const auto from = static_cast<int32_t>((earliest + unit - 1) / unit * unit);
      const int64_t feed =
          from < text.size() ? FindLineFeed(text, encoding, start, from, tuning) : -1;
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

// Groups chapters into parts, giving each part as soon as it is certain: every `amount`
// chapters, or whole chapters of at most `amount` bytes of text.
class ChapterParts {
 public:
  ChapterParts(const CutRule& rule, size_t most_parts, const RulePartFound& found)
      : by_size_(rule.kind == CutRule::Kind::kWholeChapters),
        amount_(rule.amount),
        most_parts_(most_parts),
        found_(found) {}

  // A chapter whose part, when it begins one, begins at `cut_at`.
  void Chapter(int32_t cut_at, const std::string& heading) {
    if (too_many()) return;
    if (by_size_) {
      // What comes before the first chapter goes with it.
      if (chapters_ > 0) Close(cut_at);
      open_from_ = chapters_ > 0 ? cut_at : 0;
      open_heading_ = heading;
      if (part_.from == open_from_) part_.first_heading = heading;
    } else {
      if (chapters_ > 0 && chapters_ % amount_ == 0) {
        Emit(cut_at);
        part_.from = cut_at;
      }
      if (chapters_ % amount_ == 0) part_.first_heading = heading;
      part_.last_heading = heading;
    }
    ++chapters_;
  }
  // The text has ended at `end`; gives how many parts it made.
  size_t Finish(int32_t end) {
    if (chapters_ == 0) return parts_;
    if (too_many()) return parts_ + 1;  // the part past the most is not given
    if (!by_size_) {
      Emit(end);
    } else {
      Close(end);
      if (part_.from < end) Emit(end);
    }
    return parts_;
  }
  // A part past the most asked for has begun.
  bool too_many() const { return parts_ >= most_parts_; }
  size_t parts() const { return parts_; }
  std::vector<OversizedChapter>& oversized() { return oversized_; }

 private:
  // By size: the open chapter ends at `end`. The part before it ends where the chapter begins
  // when the chapter would take it past the size; a chapter past the size on its own is a part.
  void Close(int32_t end) {
    if (end - part_.from > amount_ && open_from_ > part_.from) {
      Emit(open_from_);
      part_.from = open_from_;
      part_.first_heading = open_heading_;
    }
    part_.last_heading = open_heading_;
    if (end - part_.from > amount_) {
      oversized_.push_back({open_heading_, end - part_.from, amount_});
      Emit(end);
      part_.from = end;
    }
  }

  void Emit(int32_t end) {
    part_.to = end;
    found_(part_);
    ++parts_;
  }

  bool by_size_;
  int64_t amount_;
  size_t most_parts_;
  const RulePartFound& found_;
  int64_t chapters_ = 0;
  size_t parts_ = 0;
  RulePart part_;  // the part being looked for; it begins at the text's start
  // By size: where the chapter not yet ended begins (the first at the text's start), and its
  // heading.
  int32_t open_from_ = 0;
  std::string open_heading_;
  std::vector<OversizedChapter> oversized_;
};

RuleCuts CutByChapters(const SharedBytes& text, Encoding encoding, const CutRule& rule,
                       const SplitTuning& tuning, const RulePartFound& found, const ChunkSink& seen,
                       size_t most_parts) {
  const int unit = Codec::Of(encoding).unit();
  ChapterParts parts(rule, most_parts, found);
  ChapterReader reader(
      encoding, rule.headings,
      [&parts](int32_t cut_at, const std::string& heading) { parts.Chapter(cut_at, heading); });
  const int64_t block_size = Block(tuning);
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
    reader.Reached(line_start);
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
      reader.Line(static_cast<int32_t>(line_start), line, feed - line_start);
      carried.clear();
      line_start = feed + unit;
      if (parts.too_many()) {
        RuleCuts cuts;
        cuts.parts = parts.parts() + 1;
        cuts.too_many = true;
        cuts.chapters = reader.report();
        return cuts;
      }
      if (reader.rule_failed_at() > 0) return RuleFailed(reader.rule_failed_at());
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
    reader.Line(static_cast<int32_t>(line_start), carried, text.size() - line_start);
    if (reader.rule_failed_at() > 0) return RuleFailed(reader.rule_failed_at());
  }

  reader.Finish();
  RuleCuts cuts;
  cuts.parts = parts.Finish(text.size());
  cuts.too_many = cuts.parts > most_parts;
  cuts.no_heading = cuts.parts == 0;
  cuts.read_whole = true;
  cuts.chapters = reader.report();
  cuts.oversized = std::move(parts.oversized());
  return cuts;
}

}  // namespace

RuleCuts CutByRule(const SharedBytes& text, Encoding encoding, const CutRule& rule,
                   const RulePartFound& found, const ChunkSink& seen, size_t most_parts,
                   const SplitTuning& tuning) {
  if (rule.kind == CutRule::Kind::kSize) {
    return CutBySize(text, encoding, rule.amount, tuning, found, most_parts);
  }
  return CutByChapters(text, encoding, rule, tuning, found, seen, most_parts);
}

HeaderBreak FirstLineBreak(const SharedBytes& text, Encoding encoding, const SplitTuning& tuning) {
  const int64_t feed = FindLineFeed(text, encoding, 0, 0, tuning);
  const int unit = Codec::Of(encoding).unit();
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
  const std::string cr = *Codec::Of(encoding).FromCodePage("\r"_text);
  const std::string lf = *Codec::Of(encoding).FromCodePage("\n"_text);
  size_t start = 0;
  while (bytes.compare(start, cr.size(), cr) == 0 || bytes.compare(start, lf.size(), lf) == 0) {
    start += cr.size();
  }
  bytes.erase(0, start);
  const size_t feed = FindInUnits(bytes, lf, 0, Codec::Of(encoding).unit());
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
