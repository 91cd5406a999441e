/*
 * Reads single lines as headings numbered without 第, then picks, across a whole book, the one
 * shape of such headings whose numbers run in sequence. ReadLoose trims blanks and an optional
 * site word, then reads a number in digits or everyday Chinese numerals. It then decides what
 * follows the number, giving a LooseShape, and refuses lines whose title is too long or ends as a
 * sentence does. LooseSeries groups the headings ReadLoose produced by shape, in book order, and
 * keeps each shape's running numbering. It tests each shape by count, run length, lines left out
 * and median spacing, and returns the indices of the best one.
 */
#include "split/chapters/loose_headings.h"

#include <algorithm>
#include <array>
#include <map>

#include "split/chapters/heading_numbers.h"
#include "values/characters.h"

namespace quorvella {
namespace {

constexpr size_t kMostLeadingBlanks = 4;
constexpr size_t kMostDigits = 4;
constexpr size_t kMostChineseNumerals = 6;

bool IsDigit(char32_t c) {
  return kLooseDigits.find(c) != std::u32string_view::npos;
}

bool IsChineseNumeral(char32_t c) {
  return kLooseChineseNumerals.find(c) != std::u32string_view::npos;
}

// What may follow the number, and the shape it makes.
struct Separator {
  char32_t character;
  LooseShape::After after;
};
constexpr std::array<Separator, 9> kSeparators = {{
    {U'、', LooseShape::After::kComma},
    {U'.', LooseShape::After::kDot},
    {U'．', LooseShape::After::kDot},
    {U'：', LooseShape::After::kColon},
    {U':', LooseShape::After::kColon},
    {U'章', LooseShape::After::kKind},
    {U'回', LooseShape::After::kKind},
    {U'节', LooseShape::After::kKind},
    {U'節', LooseShape::After::kKind},
}};

// A title ends as a sentence does: it is a line of text.
bool EndsAsSentence(std::u32string_view title) {
  return !title.empty() &&
         std::u32string_view(U"。，；！？…,;!?").find(title.back()) != std::u32string_view::npos;
}

int64_t DigitsValue(std::u32string_view digits) {
  int64_t value = 0;
  // Full-width digits lie above the ASCII ones, so c >= '０' picks the base: "１２" gives 1*10+2 =
  // 12. At most kMostDigits digits are passed, so the value stays at or below 9999.
  for (char32_t c : digits) value = value * 10 + (c >= U'０' ? c - U'０' : c - U'0');
  return value;
}

}  // namespace

std::optional<LooseHeading> ReadLoose(std::u32string_view line) {
  size_t blanks = 0;
  while (blanks < line.size() && IsBlank(line[blanks])) ++blanks;
  // Counted before any trimming: a line indented by five or more blanks is body text, not a loose
  // heading.
  if (blanks > kMostLeadingBlanks) return std::nullopt;
  line.remove_prefix(blanks);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  // The word sites put before every chapter's heading (正文 1), and its blanks.
  if (line.starts_with(kLooseSiteWord) && line.size() > kLooseSiteWord.size() &&
      IsBlank(line[kLooseSiteWord.size()])) {
    line.remove_prefix(kLooseSiteWord.size());
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  }
  // Measured after the blanks and the site word are gone, so 正文 does not count toward
  // kMostLooseLineCharacters.
  if (line.empty() || line.size() > kMostLooseLineCharacters) return std::nullopt;

  LooseHeading heading;
  // The opener is consumed here, and the closer must follow the number directly: (10) passes, (10
  // 章) does not.
  const bool bracketed = kLooseOpeners.find(line.front()) != std::u32string_view::npos;
  if (bracketed) line.remove_prefix(1);
  size_t end = 0;
  if (!line.empty() && IsDigit(line[0])) {
    heading.shape.numerals = LooseShape::Numerals::kDigits;
    while (end < line.size() && IsDigit(line[end])) ++end;
    if (end > kMostDigits) return std::nullopt;
    heading.number = DigitsValue(line.substr(0, end));
  } else {
    heading.shape.numerals = LooseShape::Numerals::kChinese;
    while (end < line.size() && IsChineseNumeral(line[end])) ++end;
    // end == 0 means the line starts with neither a digit nor a Chinese numeral.
    if (end == 0 || end > kMostChineseNumerals) return std::nullopt;
    const std::optional<int64_t> number = HeadingNumber(line.substr(0, end));
    // HeadingNumber may refuse a run of numerals that makes no number; the line is then not a
    // heading.
    if (!number) return std::nullopt;
    heading.number = *number;
  }
  std::u32string_view rest = line.substr(end);
  if (bracketed) {
    if (rest.empty() || kLooseClosers.find(rest.front()) == std::u32string_view::npos) {
      return std::nullopt;
    }
    heading.shape.after = LooseShape::After::kBrackets;
    rest.remove_prefix(1);
  } else if (rest.empty()) {
    heading.shape.after = LooseShape::After::kNothing;
  } else if (IsBlank(rest.front())) {
    heading.shape.after = LooseShape::After::kBlank;
  } else {
    const auto separator =
        std::find_if(kSeparators.begin(), kSeparators.end(),
                     [&](const Separator& s) { return s.character == rest.front(); });
    if (separator == kSeparators.end()) return std::nullopt;
    heading.shape.after = separator->after;
    rest.remove_prefix(1);
    // 1.5 is a number, not a heading.
    if (heading.shape.after == LooseShape::After::kDot && !rest.empty() && IsDigit(rest[0])) {
      return std::nullopt;
    }
    // A kind goes on as a heading's kind does: to its end, or to a blank and a title.
    if (heading.shape.after == LooseShape::After::kKind && !rest.empty() &&
        !IsBlank(rest.front())) {
      return std::nullopt;
    }
  }
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (heading.shape.after == LooseShape::After::kBlank && rest.empty()) {
    heading.shape.after = LooseShape::After::kNothing;
  }
  // The title is what is left after the separator and its blanks; the trailing blanks were trimmed
  // before the number was read.
  if (rest.size() > kMostLooseTitleCharacters || EndsAsSentence(rest)) return std::nullopt;
  return heading;
}

std::vector<size_t> LooseSeries(const std::vector<LooseLine>& lines) {
  struct Series {
    LooseShape shape;
    std::vector<size_t> taken;
    size_t left_out = 0;
    size_t runs = 0;
  };
  std::vector<Series> all;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LooseHeading& heading = lines[i].heading;
    auto series = std::find_if(all.begin(), all.end(),
                               [&](const Series& s) { return s.shape == heading.shape; });
    // A shape met for the first time gets an empty series here, and the branch below takes its
    // line as the first.
    if (series == all.end()) series = all.insert(all.end(), Series{heading.shape, {}, 0, 0});
    if (series->taken.empty()) {
      series->taken.push_back(i);
      series->runs = 1;
      continue;
    }
    const int64_t last = lines[series->taken.back()].heading.number;
    if (heading.number == last) continue;  // the heading again (a title shown twice)
    // A 0 or 1 after other numbers begins the numbering again, so it is taken and opens a new run.
    if (heading.number <= 1) {
      series->taken.push_back(i);
      ++series->runs;
    } else if (heading.number > last && heading.number - last <= kLooseJump) {
      series->taken.push_back(i);
    } else {
      ++series->left_out;
    }
  }
  const Series* chosen = nullptr;
  for (const Series& series : all) {
    const size_t taken = series.taken.size();
    // For example, 9 taken in 4 runs fails (9 < 12), and 10 taken with 6 left out fails (12 > 10).
    if (taken < kLeastLooseChapters || taken < 3 * series.runs || 2 * series.left_out > taken) {
      continue;
    }
    std::vector<int64_t> spacing;
    for (size_t i = 1; i < taken; ++i) {
      spacing.push_back(lines[series.taken[i]].start - lines[series.taken[i - 1]].start);
    }
    // taken is at least kLeastLooseChapters (3) here, so spacing has at least 2 gaps, and this
    // element is their median start-to-start distance.
    std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
    if (spacing[spacing.size() / 2] < kLeastLooseSpacing) continue;
    // A titled shape beats an untitled one whatever their sizes; between two titled or two
    // untitled shapes, the larger wins, and on a tie the earlier one stays.
    if (!chosen || (series.shape.titled() && !chosen->shape.titled()) ||
        (series.shape.titled() == chosen->shape.titled() && taken > chosen->taken.size())) {
      chosen = &series;
    }
  }
  return chosen ? chosen->taken : std::vector<size_t>();
}

}  // namespace quorvella
