#include "split/rule_plan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "split/chapter_headings.h"
#include "values/text.h"

namespace quorvella {
namespace {

// A line longer than this is no heading and no blank line: only its start is kept.
constexpr size_t kKeptLineBytes = 256;
constexpr int64_t kFirstLook = 4096;  // bytes looked at first for a line break near a size's end
constexpr int64_t kBlock = 1 << 20;   // bytes read at a time; even, so no unit spans two

// Where a line ends: the unit after `at`, a line feed, when `at` is its first byte in `block`.
bool IsFeedAt(std::string_view block, size_t at, int64_t block_start, Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf16Le:
      return (block_start + static_cast<int64_t>(at)) % 2 == 0 && at + 1 < block.size() &&
             block[at + 1] == 0;
    case Encoding::kUtf16Be:
      return (block_start + static_cast<int64_t>(at)) % 2 == 1 && block[at - 1] == 0;
    case Encoding::kGbk:
    case Encoding::kUtf8:
      break;
  }
  return true;
}

// The first line feed of `bytes` (read from `block_start`) at or after `from`, as the 0-based
// place of its unit in the text; -1 when there is none.
int64_t FeedIn(std::string_view bytes, size_t from, int64_t block_start, Encoding encoding) {
  for (size_t at = from; at < bytes.size(); ++at) {
    const void* feed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    if (!feed) return -1;
    at = static_cast<size_t>(static_cast<const char*>(feed) - bytes.data());
    if (IsFeedAt(bytes, at, block_start, encoding)) {
      return block_start + static_cast<int64_t>(at) - (encoding == Encoding::kUtf16Be ? 1 : 0);
    }
  }
  return -1;
}

// The 0-based place of the first line feed at or after `from` (a unit boundary): -1 when there
// is none, -2 when the book could not be read. Looked for near `from` first, then further in
// larger pieces (of even sizes, so that no unit spans two).
int64_t FindLineFeed(const SharedBytes& text, Encoding encoding, int64_t from) {
  std::string block;
  for (int64_t piece = kFirstLook; from < text.size(); from += piece, piece = kBlock) {
    const auto size = static_cast<int32_t>(std::min<int64_t>(piece, text.size() - from));
    block.resize(static_cast<size_t>(size));
    if (!text.Read(static_cast<int32_t>(from), size, block.data())) return -2;
    const int64_t feed = FeedIn(block, 0, from, encoding);
    if (feed >= 0) return feed;
  }
  return -1;
}

RuleCuts CutBySize(const SharedBytes& text, Encoding encoding, int64_t size) {
  const int unit = UnitSize(encoding);
  RuleCuts cuts;
  for (int32_t start = 0; start < text.size();) {
    // The line break must end at or after start + size: its feed unit begins at or after
    // start + size - unit, on a unit boundary.
    const int64_t earliest = std::max<int64_t>(start, start + size - unit);
    int32_t end = text.size();
    if (earliest < text.size()) {
      const auto from = static_cast<int32_t>((earliest + unit - 1) / unit * unit);
      const int64_t feed = from < text.size() ? FindLineFeed(text, encoding, from) : -1;
      if (feed == -2) return {{}, false, true};
      if (feed >= 0) end = static_cast<int32_t>(feed + unit);
    }
    cuts.parts.push_back({start, end, {}, {}});
    start = end;
  }
  if (cuts.parts.empty()) cuts.parts.push_back({0, 0, {}, {}});
  return cuts;
}

// Follows the lines of a book for its chapter headings.
class ChapterCollector {
 public:
  explicit ChapterCollector(Encoding encoding) : rules_(encoding) {}

  // A line that starts at `start` and is `length` bytes long, without its line break;
  // `first_bytes` holds all of it, or its first kKeptLineBytes bytes when it is longer.
  void Line(int32_t start, std::string_view first_bytes, int64_t length) {
    if (length > static_cast<int64_t>(kKeptLineBytes)) {
      volume_start_ = -1;
      return;
    }
    // A volume line keeps its chapter across blank lines.
    if (volume_start_ >= 0 && rules_.IsBlankLine(first_bytes)) return;
    switch (rules_.Classify(first_bytes)) {
      case HeadingKind::kVolume:
        volume_start_ = start;
        return;
      case HeadingKind::kChapter:
        chapters_.push_back({volume_start_ >= 0 ? volume_start_ : start,
                             rules_.LineText(first_bytes).value_or("")});
        break;
      case HeadingKind::kNone:
        break;
    }
    volume_start_ = -1;
  }

  struct Chapter {
    int32_t cut_at;  // its heading's line, or the volume line just before it
    std::string heading;
  };
  const std::vector<Chapter>& chapters() const { return chapters_; }

 private:
  HeadingRules rules_;
  int32_t volume_start_ = -1;
  std::vector<Chapter> chapters_;
};

RuleCuts CutByChapters(const SharedBytes& text, Encoding encoding, int64_t per_part) {
  const int unit = UnitSize(encoding);
  ChapterCollector collector(encoding);
  std::string block(static_cast<size_t>(std::min<int64_t>(kBlock, text.size())), '\0');
  std::string carried;  // the first bytes of a line begun in an earlier block
  int64_t line_start = 0;
  for (int64_t block_start = 0; block_start < text.size(); block_start += kBlock) {
    const auto size = static_cast<int32_t>(std::min<int64_t>(kBlock, text.size() - block_start));
    if (!text.Read(static_cast<int32_t>(block_start), size, block.data())) return {{}, false, true};
    const std::string_view bytes(block.data(), static_cast<size_t>(size));
    for (int64_t feed = FeedIn(bytes, 0, block_start, encoding); feed >= 0;
         feed =
             FeedIn(bytes, static_cast<size_t>(feed + unit - block_start), block_start, encoding)) {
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
    }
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
  }

  const std::vector<ChapterCollector::Chapter>& chapters = collector.chapters();
  RuleCuts cuts;
  if (chapters.empty()) {
    cuts.no_heading = true;
    return cuts;
  }
  int32_t from = 0;
  for (size_t first = 0; first < chapters.size(); first += static_cast<size_t>(per_part)) {
    const size_t next = first + static_cast<size_t>(per_part);
    const int32_t to = next < chapters.size() ? chapters[next].cut_at : text.size();
    const size_t last = std::min(next, chapters.size()) - 1;
    cuts.parts.push_back({from, to, chapters[first].heading, chapters[last].heading});
    from = to;
  }
  return cuts;
}

}  // namespace

RuleCuts CutByRule(const SharedBytes& text, Encoding encoding, const CutRule& rule) {
  if (rule.kind == CutRule::Kind::kSize) return CutBySize(text, encoding, rule.amount);
  return CutByChapters(text, encoding, rule.amount);
}

std::string FirstLine(const SharedBytes& text, Encoding encoding, int32_t from, int32_t to) {
  constexpr int32_t kLooked = 1024;
  std::string bytes(static_cast<size_t>(std::clamp(to - from, 0, kLooked)), '\0');
  if (!text.Read(from, static_cast<int32_t>(bytes.size()), bytes.data())) return {};
  const size_t feed = FindInUnits(bytes, *InEncoding("\n"_text, encoding), 0, UnitSize(encoding));
  if (feed != std::string::npos) bytes.resize(feed);
  return HeadingRules(encoding).LineText(bytes).value_or("");
}

}  // namespace quorvella
