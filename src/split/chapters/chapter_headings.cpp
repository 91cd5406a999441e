#include "split/chapters/chapter_headings.h"

#include <algorithm>
#include <array>

#include "split/chapters/heading_numbers.h"
#include "split/chapters/loose_headings.h"
#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
#include "values/characters.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

// Blanks before a heading: an indented one, or one centred in a line of 80 columns.
constexpr size_t kMostLeadingBlanks = HeadingRules::kMostLeadingBlanks;
constexpr size_t kMostLineCharacters = HeadingRules::kMostLineCharacters;
// A longer title (up to the line's bound) makes a heading only as the next of its kind.
constexpr size_t kMostAfterHeading = 30;
constexpr size_t kMostDecorations = 10;      // brackets and ornaments before a heading
constexpr size_t kLookedFirst = 8;           // characters looked at before a whole line is
constexpr size_t kMostPrefixCharacters = 6;  // in each of its words
constexpr size_t kMostPrefixWords = 3;
// A book's name in 《》 before each heading, as some sites write it, may be longer.
constexpr size_t kMostBookNameCharacters = 30;
// A title this long that ends as a sentence ends is a sentence.
constexpr size_t kLongTitle = 10;
constexpr size_t kMostLineBytes = HeadingRules::kMostLineBytes;

// Simplified and traditional forms alike: a book in any encoding may be in either script.
// (\uF6F2 is 〇 in the Big5 most books are written in, as code page 950 reads it.)
constexpr std::u32string_view kNumerals =
    U"〇○\uF6F2零一二两三四五六七八九十百千万廿卅卌壹贰叁肆伍陆柒捌玖拾佰仟兩萬貳參陸";
constexpr char32_t kVolumeWord = U'卷';
constexpr std::array<std::u32string_view, 12> kWords = {U"序章", U"楔子", U"引子", U"序言",
                                                        U"前言", U"后记", U"尾声", U"终章",
                                                        U"番外", U"後記", U"尾聲", U"終章"};
// Front and back matter: inside a chapter, a section of it (a story's own preface).
constexpr std::array<std::u32string_view, 8> kMatterWords = {U"序",   U"自序", U"序言", U"前言",
                                                             U"引言", U"跋",   U"后记", U"後記"};
// Headings only as a whole line: as a word they begin sentences too.
constexpr std::array<std::u32string_view, 4> kWholeLineWords = {U"序", U"自序", U"引言", U"跋"};
// Latin words, with the series they count in: Chapter 12, chapter.001, CHAPTER XII, No.11; a
// volume's (vol.001, Volume 2) make a volume line.
struct LatinWord {
  std::u32string_view word;
  char32_t series;
};
constexpr char32_t kLatinVolume = U'V';
constexpr std::array<LatinWord, 12> kLatinWords = {{{U"Chapter", U'C'},
                                                    {U"CHAPTER", U'C'},
                                                    {U"chapter", U'C'},
                                                    {U"Part", U'P'},
                                                    {U"PART", U'P'},
                                                    {U"No.", U'N'},
                                                    {U"NO.", U'N'},
                                                    {U"Vol.", kLatinVolume},
                                                    {U"vol.", kLatinVolume},
                                                    {U"VOL.", kLatinVolume},
                                                    {U"Volume", kLatinVolume},
                                                    {U"VOLUME", kLatinVolume}}};
// A volume named by its place: 上卷, 中卷, 下卷 (numbered 1 to 3).
constexpr std::array<std::u32string_view, 3> kPlacedVolumes = {U"上卷", U"中卷", U"下卷"};
// What a heading may be decorated with: brackets around it (【第一章】, 『第十二章』) and
// ornaments on either side (===第3章===, ☆、第1章), at most kMostDecorations before it.
constexpr std::u32string_view kOpeners = U"【〖『「〔[［(（";
constexpr std::u32string_view kClosers = U"】〗』」〕]］)）";
constexpr std::u32string_view kOrnaments = U"=＝*＊~～#＃-－—☆★◆◇■□●◎※";
// What may stand after the ornaments, before the heading: ☆、第1章, ★.第2章
constexpr std::u32string_view kAfterOrnaments = U"、.．";
// A title that says a chapter ends, not that one begins: （第八章完）, 第一章 完.
constexpr std::array<std::u32string_view, 3> kEndTitles = {U"完", U"完结", U"完結"};
// Between the two numbers of a double chapter (第104、105章, 第104-105章).
constexpr std::u32string_view kRangeMarks = U"、-－—~～至";
// A side story of a character's own begins with the character's name, then this word (李敬业番外：
// 本色出演): a name of 2 to 4 characters.
constexpr std::u32string_view kExtraWord = U"番外";
constexpr size_t kLeastNameCharacters = 2;
constexpr size_t kMostNameCharacters = 4;
// A kind followed straight by one of these goes on as a clause: 第四回中…, 第三章里…, 第二集的…
constexpr std::u32string_view kClauseStarts = U"中里裏的内內时時所已说說讲講写寫提";
// How a sentence ends, and what a title that ends in ！ or ？ holds when it is one.
constexpr std::u32string_view kFullStops = U"。．";
constexpr std::u32string_view kOtherStops = U"！？";
constexpr std::u32string_view kCommas = U"，,";
// What may stand between a heading's kind and its title instead of a blank.
constexpr std::u32string_view kTitleMarks = U"：:、.．·-－—（(【[「『《<〈";

// A kind followed by one of these is a word, not a heading: 节课, 部门, 回合, 集合, 集团 … (節課,
// 部門, 回來 …)
struct Guard {
  char32_t kind;
  std::u32string_view not_before;
};
constexpr std::array<Guard, 5> kGuards = {{{U'节', U"课"},
                                           {U'節', U"課"},
                                           {U'部', U"门队門隊"},
                                           {U'回', U"合来去來"},
                                           {U'集', U"合团團"}}};
// 部 followed by one of these is a part (第一部分, 第二部份), counted as kPartSeries.
constexpr std::u32string_view kPartEnds = U"分份";

// The characters without the blanks before them and the blanks and CR after them.
std::u32string_view Trimmed(std::u32string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == U'\r')) text.remove_suffix(1);
  return text;
}

bool IsRoman(char32_t c) {
  return std::u32string_view(U"IVXLCDMivxlcdm").find(c) != std::u32string_view::npos;
}

bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// `utf8` in the book's encoding.
std::string Encoded(std::string_view utf8, Encoding encoding) {
  return Codec::Of(encoding).FromUtf8(utf8).value_or("");
}

// The characters after the end of what matched: nothing, or a separator and a short title.
bool ShortRest(std::u32string_view rest) {
  return rest.size() <= kMostAfterHeading;
}

// Moves `*at` past the numerals there, blanks between them allowed (第 二 十 回), and puts
// them in `number` when given; false when there are none.
bool SkipNumerals(std::u32string_view line, size_t* at, std::u32string* number = nullptr) {
  size_t end = *at;
  for (size_t i = *at; i < line.size(); ++i) {
    if (IsHeadingNumeral(line[i])) {
      if (number) number->push_back(line[i]);
      end = i + 1;
    } else if (!IsBlank(line[i]) || end == *at) {
      break;
    }
  }
  const bool found = end > *at;
  *at = end;
  return found;
}

// Whether a line that begins with `start` (its first characters, blanks trimmed) may be a
// heading: 第 must be followed by a number and then a kind, blanks allowed between.
bool MayStartHeading(std::u32string_view start) {
  if (start.starts_with(kVolumeWord)) {
    return start.size() == 1 || IsHeadingNumeral(start[1]) || start[1] == U'之';
  }
  if (!start.starts_with(U'第')) return true;  // the other beginnings are whole words
  size_t at = 1;
  while (at < start.size() && IsBlank(start[at])) ++at;
  const bool numbered = SkipNumerals(start, &at);
  while (at < start.size() && IsBlank(start[at])) ++at;
  if (numbered && at < start.size() && kRangeMarks.find(start[at]) != std::u32string_view::npos) {
    ++at;  // a double chapter's second number
    SkipNumerals(start, &at);
    while (at < start.size() && IsBlank(start[at])) ++at;
  }
  if (at == start.size()) return true;  // the number goes on past what was looked at
  if (!numbered) return false;
  return at == start.size() || kChapterKinds.find(start[at]) != std::u32string_view::npos ||
         kVolumeKinds.find(start[at]) != std::u32string_view::npos;
}

bool Among(char32_t c, std::u32string_view set) {
  return set.find(c) != std::u32string_view::npos;
}

// The series a kind counts in: a traditional form as its simplified one.
char32_t SeriesOf(char32_t kind) {
  switch (kind) {
    case U'節':
      return U'节';
    case U'話':
      return U'话';
    default:
      return kind;
  }
}

// Whether a title (what follows a heading's kind or word) reads as a sentence.
bool ReadsAsSentence(std::u32string_view title) {
  while (!title.empty() && IsBlank(title.front())) title.remove_prefix(1);
  if (title.size() < kLongTitle) return false;
  // A stop inside it: sentences (尾聲：羞殺漢庭君和相，枉把妻孥拖衾帳。怎比得大皇隋，威).
  const size_t stop = title.find_first_of(kFullStops);
  if (stop != std::u32string_view::npos && stop + 1 < title.size()) return true;
  if (Among(title.back(), kFullStops)) return true;
  return Among(title.back(), kOtherStops) &&
         title.find_first_of(kCommas) != std::u32string_view::npos;
}

// A heading whose kind a word follows straight that also begins a clause or makes a word with
// it (第四回中…, 第六回合…), or whose title is long: a heading only where it is the next of its
// kind (第一百十八回合歡樓).
HeadingLine OnlyNext(HeadingLine heading) {
  if (heading.kind == HeadingKind::kNone) return heading;
  heading.only_next = true;
  heading.sentence = true;
  heading.kind = HeadingKind::kNone;
  return heading;
}

// A heading's number and kind read, what follows is its title: the line as the rules read it.
// A numbered chapter's title may be longer than a short one when it goes on in sequence.
HeadingLine Titled(HeadingKind kind, char32_t series, int64_t number, std::u32string_view title) {
  HeadingLine heading;
  if (std::find(kEndTitles.begin(), kEndTitles.end(), Trimmed(title)) != kEndTitles.end()) {
    return heading;
  }
  const bool numbered_chapter = kind == HeadingKind::kChapter && series != 0;
  if (!ShortRest(title) && !numbered_chapter) return heading;
  if (ReadsAsSentence(title)) {
    heading.sentence = true;
    return heading;
  }
  heading.kind = kind;
  heading.series = series;
  heading.number = number;
  return ShortRest(title) ? heading : OnlyNext(heading);
}

// The heading without what decorates it: ornaments and an opening bracket before it, closing
// brackets, ornaments and blanks after it.
std::u32string_view Undecorated(std::u32string_view text) {
  size_t at = 0;
  bool ornament = false;
  while (at < text.size() && at < kMostDecorations &&
         (Among(text[at], kOpeners) || Among(text[at], kOrnaments))) {
    ornament = ornament || Among(text[at], kOrnaments);
    ++at;
  }
  if (at == 0) return text;
  if (ornament && at < text.size() && Among(text[at], kAfterOrnaments)) ++at;
  while (at < text.size() && IsBlank(text[at])) ++at;
  text.remove_prefix(at);
  while (!text.empty() &&
         (Among(text.back(), kClosers) || Among(text.back(), kOrnaments) || IsBlank(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

HeadingLine ReadNumbered(std::u32string_view line);

// A heading that may as well begin a sentence: a chapter only in sequence, or as its kind's first
// when the next of its kind goes on from it (HeadingLine::run_on).
HeadingLine RunOn(HeadingLine heading) {
  heading = OnlyNext(heading);
  heading.run_on = true;
  return heading;
}

// A numbered chapter's heading that goes on into its chapter's text.
HeadingLine GluedChapter(char32_t kind, int64_t number) {
  HeadingLine heading;
  heading.kind = HeadingKind::kChapter;
  heading.series = SeriesOf(kind);
  heading.number = number;
  return RunOn(heading);
}

// A line longer than a heading that begins as a numbered chapter's, a blank after its kind: its
// heading glued to its text (第三十二回　晏蛾兒逾牆殉節　群公子大鬧朝堂話說齊桓公…).
HeadingLine Glued(std::u32string_view line) {
  if (!line.starts_with(U'第')) return {};
  size_t at = 1;
  std::u32string number;
  if (!SkipNumerals(line, &at, &number) || at + 1 >= line.size()) return {};
  const char32_t kind = line[at];
  const std::optional<int64_t> value = HeadingNumber(number);
  if (!Among(kind, kChapterKinds) || !IsBlank(line[at + 1]) || !value) return {};
  return GluedChapter(kind, *value);
}

bool IsIdeograph(char32_t c) {
  return c >= 0x4E00 && c <= 0x9FFF;
}

// A character's side story: a name, 番外, a colon and a title (李敬业番外：本色出演).
std::optional<HeadingLine> NamedExtra(std::u32string_view line) {
  const size_t extra = line.find(kExtraWord);
  if (extra < kLeastNameCharacters || extra > kMostNameCharacters ||
      !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(extra), IsIdeograph)) {
    return std::nullopt;
  }
  const std::u32string_view rest = line.substr(extra + kExtraWord.size());
  if (rest.size() < 2 || (rest.front() != U'：' && rest.front() != U':')) return std::nullopt;
  HeadingLine heading = Titled(HeadingKind::kChapter, 0, -1, rest.substr(1));
  if (heading.kind == HeadingKind::kNone) return std::nullopt;
  return heading;
}

// A volume and its chapter on one line (第一卷 第三章 风起, 第一卷 笼中雀 第一章 惊蛰, and as
// sites join them, 第一部分第1节 缘起): the chapter, read from a 第 after a blank in what follows
// the volume, or with `glued`, right at its start.
std::optional<HeadingLine> ChapterAfterVolume(std::u32string_view rest, bool glued) {
  for (size_t at = glued ? 0 : 1; at < rest.size(); ++at) {
    if (rest[at] != U'第' || (at > 0 && !IsBlank(rest[at - 1]))) continue;
    const HeadingLine inner = ReadNumbered(rest.substr(at));
    if (inner.kind == HeadingKind::kChapter) return inner;
  }
  return std::nullopt;
}

// 第, a number (or two, for a double chapter), a kind, a title; or nothing.
HeadingLine ReadNumbered(std::u32string_view line) {
  size_t at = 1;
  while (at < line.size() && IsBlank(line[at])) ++at;
  std::u32string number;
  if (!SkipNumerals(line, &at, &number)) return {};
  while (at < line.size() && IsBlank(line[at])) ++at;
  std::u32string second_number;
  if (at < line.size() && Among(line[at], kRangeMarks)) {
    size_t second = at + 1;
    if (!SkipNumerals(line, &second, &second_number)) return {};
    at = second;
    while (at < line.size() && IsBlank(line[at])) ++at;
  }
  if (at == line.size()) return {};
  char32_t kind = line[at];
  const bool chapter = Among(kind, kChapterKinds);
  if (!chapter && !Among(kind, kVolumeKinds)) return {};
  std::u32string_view rest = line.substr(at + 1);
  // 第一部分 (or 部份): a part, a volume in a series of its own. Text speaks of parts too
  // (第一部分是…, 第二部分为…): a part's title follows a blank or a mark.
  if (kind == U'部' && !rest.empty() && Among(rest.front(), kPartEnds)) {
    kind = kPartSeries;
    rest.remove_prefix(1);
    if (!rest.empty() && !IsBlank(rest.front()) && !Among(rest.front(), kTitleMarks) &&
        rest.front() != U'第') {
      return {};
    }
  }
  bool only_next = !rest.empty() && Among(rest.front(), kClauseStarts);
  for (const Guard& guard : kGuards) {
    if (guard.kind == kind && !rest.empty() && Among(rest.front(), guard.not_before)) {
      only_next = true;
    }
  }
  if (only_next && !chapter) return {};  // 第三部分, 第二卷中: never a volume
  // A kind followed straight by words and a comma may begin a sentence (第一节比赛开始了，…)
  // as well as a heading (第1章证券分析的范围和局限，内在价值的概念).
  const bool run_on = !rest.empty() && !IsBlank(rest.front()) &&
                      !Among(rest.front(), kTitleMarks) &&
                      rest.find_first_of(kCommas) != std::u32string_view::npos;
  if (run_on && !chapter) return {};  // 第一部分人那里的时候，…: a volume never runs on
  // A kind and a full stop (第三卷。) end a sentence wrapped onto the line: text.
  if (!rest.empty() && Among(rest.front(), kFullStops)) {
    HeadingLine sentence;
    sentence.sentence = true;
    return sentence;
  }
  const int64_t value = HeadingNumber(number).value_or(-1);
  if (!chapter && !only_next) {
    if (std::optional<HeadingLine> inner = ChapterAfterVolume(rest, true)) return *inner;
  }
  // A table of contents' last entry with the body's first heading glued to it (第108回 …
  // 風流雲散怪現狀收場 第一回 楔子): the body's heading.
  if (chapter && !only_next && HeadingNumber(number).value_or(0) > 1) {
    if (std::optional<HeadingLine> inner = ChapterAfterVolume(rest, false);
        inner && inner->series == SeriesOf(kind) && inner->number == 1) {
      return *inner;
    }
  }
  HeadingLine heading =
      Titled(chapter ? HeadingKind::kChapter : HeadingKind::kVolume, SeriesOf(kind), value, rest);
  // A title that reads as a sentence after a blank: the heading glued to its text's first line
  // (第一回 西门庆热结十弟兄武二郎冷遇亲哥嫂诗曰：豪华去后行人绝，箫筝不响歌喉咽。).
  if (heading.sentence && chapter && value >= 0 && second_number.empty() && !rest.empty() &&
      IsBlank(rest.front())) {
    return GluedChapter(kind, value);
  }
  if (!second_number.empty()) {
    // A double chapter: the numbering goes on from its second number.
    const int64_t last = HeadingNumber(second_number).value_or(-1);
    if (value < 0 || last <= value) return {};
    heading.last_number = last;
  }
  if (run_on && !only_next && heading.kind != HeadingKind::kNone) heading = RunOn(heading);
  return only_next ? OnlyNext(heading) : heading;
}

// `heading`, marked as front or back matter when `word` is such.
HeadingLine AsMatter(HeadingLine heading, std::u32string_view word) {
  heading.matter = heading.kind != HeadingKind::kNone &&
                   std::find(kMatterWords.begin(), kMatterWords.end(), word) != kMatterWords.end();
  return heading;
}

HeadingLine ReadCharacters(std::u32string_view line) {
  if (line.starts_with(U'第')) return ReadNumbered(line);
  // 卷 and a number: a volume.
  if (line.starts_with(kVolumeWord)) {
    const size_t number_from = line.size() > 1 && line[1] == U'之' ? 2 : 1;  // 卷之一
    size_t at = number_from;
    while (at < line.size() && IsHeadingNumeral(line[at])) ++at;
    if (at == number_from) return {};
    const std::optional<int64_t> number = HeadingNumber(line.substr(number_from, at - number_from));
    if (!number) return {};
    const std::u32string_view rest = line.substr(at);
    if (!rest.empty() && !IsBlank(rest.front()) && Among(rest.front(), kClauseStarts)) {
      HeadingLine sentence;
      sentence.sentence = true;
      return sentence;
    }
    if (std::optional<HeadingLine> inner = ChapterAfterVolume(rest, false)) return *inner;
    return Titled(HeadingKind::kVolume, kVolumeWord, *number, rest);
  }
  for (size_t place = 0; place < kPlacedVolumes.size(); ++place) {
    if (!line.starts_with(kPlacedVolumes[place])) continue;
    const std::u32string_view rest = line.substr(kPlacedVolumes[place].size());
    if (!rest.empty() && !IsBlank(rest.front()) && rest.front() != U'：') return {};
    if (std::optional<HeadingLine> inner = ChapterAfterVolume(rest, false)) return *inner;
    return Titled(HeadingKind::kVolume, kVolumeWord, static_cast<int64_t>(place) + 1, rest);
  }
  for (std::u32string_view word : kWholeLineWords) {
    if (line == word) return AsMatter(Titled(HeadingKind::kChapter, 0, -1, {}), word);
  }
  for (std::u32string_view word : kWords) {
    if (!line.starts_with(word)) continue;
    std::u32string_view rest = line.substr(word.size());
    // The word's own number: 番外一, 番外之二.
    size_t numbered = rest.starts_with(U'之') ? 1 : 0;
    if (SkipNumerals(rest, &numbered)) rest.remove_prefix(numbered);
    if (rest.empty()) return AsMatter(Titled(HeadingKind::kChapter, 0, -1, rest), word);
    if (IsBlank(rest.front()) || rest.front() == U':' || rest.front() == U'：') {
      return AsMatter(Titled(HeadingKind::kChapter, 0, -1, rest.substr(1)), word);
    }
    if (Among(rest.front(), kOpeners)) {
      return AsMatter(Titled(HeadingKind::kChapter, 0, -1, rest), word);
    }
    return {};
  }
  if (const std::optional<HeadingLine> extra = NamedExtra(line)) return *extra;
  for (const LatinWord& latin : kLatinWords) {
    if (!line.starts_with(latin.word)) continue;
    size_t at = latin.word.size();
    // Blanks or a dot after the word (Chapter 12, chapter.001); none after one ending in a dot.
    const bool dot = latin.word.ends_with(U'.') || (at < line.size() && line[at] == U'.');
    if (!latin.word.ends_with(U'.') && dot) ++at;
    const size_t blanks_from = at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == blanks_from && !dot) return {};
    const size_t number_from = at;
    const bool arabic = at < line.size() && line[at] >= U'0' && line[at] <= U'9';
    // No. counts in digits only: "No. I think" is a sentence.
    if (!arabic && latin.series == U'N') return {};
    while (at < line.size() &&
           (arabic ? line[at] >= U'0' && line[at] <= U'9' : IsRoman(line[at]))) {
      ++at;
    }
    if (at == number_from) return {};
    if (at < line.size() && IsAsciiLetterOrDigit(line[at])) return {};
    // No.11 is a heading when a blank or a mark follows its number, not a word (No.1的选手).
    if (latin.series == U'N' && at < line.size() && !IsBlank(line[at]) &&
        !Among(line[at], U"：:、.．")) {
      return {};
    }
    if (at < line.size() && !ShortRest(line.substr(at + 1))) return {};
    const std::u32string_view number = line.substr(number_from, at - number_from);
    HeadingLine heading;
    heading.kind = latin.series == kLatinVolume ? HeadingKind::kVolume : HeadingKind::kChapter;
    heading.series = latin.series;
    heading.number = (arabic ? HeadingNumber(number) : RomanNumber(number)).value_or(-1);
    return heading;
  }
  return {};
}

// The line's characters; nothing when its bytes are not text in the encoding.
std::optional<std::u32string> Characters(std::string_view line, Encoding encoding) {
  std::u32string characters(line.size(), U'\0');  // never fewer bytes than characters
  const std::optional<size_t> count =
      Codec::Of(encoding).Decode(line, characters.data(), characters.size());
  if (!count) return std::nullopt;
  characters.resize(*count);
  return characters;
}

}  // namespace

std::optional<std::string> LineText(std::string_view line, Encoding encoding) {
  std::optional<std::u32string> characters = Characters(line, encoding);
  if (!characters) return std::nullopt;
  // Big5's extended 〇 is shown as 〇, not as the character of private use it is read as.
  if (encoding == Encoding::kBig5) {
    std::replace(characters->begin(), characters->end(), U'\uF6F2', U'〇');
  }
  return EncodeUtf8(Trimmed(*characters));
}

HeadingRules::HeadingRules(Encoding encoding) : encoding_(encoding) {
  for (std::string_view blank : kBlanksUtf8) blanks_.push_back(Encoded(blank, encoding));
  carriage_return_ = Encoded("\r", encoding);
  book_name_open_ = Encoded("《", encoding);
  book_name_close_ = Encoded("》", encoding);
  extra_word_ = Encoded(EncodeUtf8(kExtraWord), encoding);
  extra_key_ = KeyOf(extra_word_);
  ideograph_bytes_ = std::max<size_t>(extra_word_.size() / kExtraWord.size(), 1);
  // What every heading begins with, as whole as it is known: 第, a whole word, an English word.
  const auto add_start = [&](std::u32string_view start) {
    std::string bytes = Encoded(EncodeUtf8(start), encoding);
    if (bytes.empty()) return;
    ForEachKey(bytes, [this](uint16_t key) { begins_start_.set(key); });
    if (bytes.size() == 2) whole_start_.set(KeyOf(bytes));
    starts_.push_back(std::move(bytes));
  };
  add_start(U"第");
  add_start(std::u32string_view(&kVolumeWord, 1));
  for (std::u32string_view word : kWords) add_start(word);
  for (std::u32string_view word : kWholeLineWords) add_start(word);
  for (const LatinWord& latin : kLatinWords) add_start(latin.word);
  for (std::u32string_view volume : kPlacedVolumes) add_start(volume);
  for (std::u32string_view decorations : {kOpeners, kOrnaments}) {
    for (const char32_t& decoration : decorations) add_start(std::u32string_view(&decoration, 1));
  }
  for (std::u32string_view starts :
       {kLooseDigits, kLooseChineseNumerals, kLooseOpeners, kLooseSiteWord.substr(0, 1)}) {
    for (const char32_t& c : starts) {
      const std::string bytes = Encoded(EncodeUtf8(std::u32string_view(&c, 1)), encoding);
      if (!bytes.empty()) ForEachKey(bytes, [this](uint16_t key) { loose_start_.set(key); });
    }
  }
  blank_size_by_key_.assign(size_t{1} << 16, 0);
  for (const std::string& blank : blanks_) {
    if (blank.empty()) continue;
    ForEachKey(blank,
               [&](uint16_t key) { blank_size_by_key_[key] = static_cast<uint8_t>(blank.size()); });
  }
}

namespace {

// Whether `line` begins with `prefix`, compared here: most compares end at the first byte, and a
// call for each would cost more than the compare.
bool BeginsWith(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (line[i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void HeadingRules::ForEachKey(std::string_view item,
                              const std::function<void(uint16_t key)>& mark) {
  const uint16_t key = KeyOf(item);
  if (item.size() >= 2) {
    mark(key);
    return;
  }
  for (uint16_t second = 0; second <= 0xFF; ++second) mark(key | second);
}

size_t HeadingRules::BlankAt(std::string_view line) const {
  const uint8_t size = line.empty() ? 0 : blank_size_by_key_[KeyOf(line)];
  if (size <= 2) return size;  // told by the key alone
  for (const std::string& blank : blanks_) {
    if (blank.size() == size && BeginsWith(line, blank)) return size;
  }
  return 0;
}

bool HeadingRules::MayBegin(std::string_view line) const {
  // Most lines are told by a table of their first two bytes after each blank; only a start
  // or blank longer than its two bytes is compared further. The table is read through a local
  // pointer: the loop is short, and a load of the member each time round would be most of it.
  const uint8_t* const blank_sizes = blank_size_by_key_.data();
  for (size_t blanks = 0; !line.empty(); ++blanks) {
    const uint16_t key = KeyOf(line);
    if (begins_start_[key]) {
      if (whole_start_[key]) return true;
      for (const std::string& start : starts_) {
        if (BeginsWith(line, start)) return true;
      }
    }
    size_t blank = blank_sizes[key];
    if (blank > 2) blank = BlankAt(line);
    if (blank == 0) return NamesExtra(line);
    if (blanks == kMostLeadingBlanks) return false;
    line.remove_prefix(blank);
  }
  return false;
}

bool HeadingRules::NamesExtra(std::string_view line) const {
  // A name of 2 to 4 ideographs, each as many bytes as 番 is (two in the code pages and UTF-16,
  // three in UTF-8), then 番外.
  for (size_t at = kLeastNameCharacters * ideograph_bytes_;
       at <= kMostNameCharacters * ideograph_bytes_ && at + 2 <= line.size();
       at += ideograph_bytes_) {
    if (KeyOf(line.substr(at)) == extra_key_ && BeginsWith(line.substr(at), extra_word_)) {
      return true;
    }
  }
  return false;
}

bool HeadingRules::MayBeginLoose(std::string_view line) const {
  for (size_t blanks = 0; !line.empty(); ++blanks) {
    const uint16_t key = KeyOf(line);
    if (loose_start_[key]) return true;
    size_t blank = blank_size_by_key_[key];
    if (blank == 0 || blanks == kMostLeadingBlanks) return false;
    if (blank > 2) blank = BlankAt(line);
    if (blank == 0) return false;
    line.remove_prefix(blank);
  }
  return false;
}

bool HeadingRules::IsBlankLine(std::string_view line) const {
  while (!line.empty()) {
    size_t blank = BlankAt(line);
    if (blank == 0 && BeginsWith(line, carriage_return_)) blank = carriage_return_.size();
    if (blank == 0) return false;
    line.remove_prefix(blank);
  }
  return true;
}

std::optional<std::u32string_view> HeadingRules::RuleCharacters(std::string_view line, size_t most,
                                                                char32_t* out) const {
  const std::optional<size_t> count = Codec::Of(encoding_).Decode(line, out, most + 1);
  if (!count) return std::nullopt;
  return std::u32string_view(out, *count);
}

HeadingLine HeadingRules::Read(std::string_view line) const {
  if (line.size() > kMostLineBytes) return {};
  const bool prefixed = any_prefix_ || !prefixes_.empty();
  if (MayBegin(line)) {
    HeadingLine plain = ReadPlain(line);
    // A line that begins as a decorated heading may be a prefix in brackets (【正文】 第2节).
    if (plain.kind != HeadingKind::kNone || plain.sentence || !prefixed) return plain;
  }
  if (prefixed) return ReadPrefixed(line);
  return {};
}

size_t HeadingRules::LeadingBlankBytes(std::string_view line) const {
  size_t bytes = 0;
  for (size_t blanks = 0; blanks < kMostLeadingBlanks; ++blanks) {
    const size_t blank = BlankAt(line.substr(bytes));
    if (blank == 0) break;
    bytes += blank;
  }
  return bytes;
}

HeadingLine HeadingRules::ReadPlain(std::string_view line) const {
  // MayBegin counted the blanks before it; a few blanks after it, and a CR, are looked past.
  line.remove_prefix(LeadingBlankBytes(line));
  constexpr size_t kMostCharacters = kMostLineCharacters + 5;
  std::array<char32_t, kMostCharacters + 1> characters;
  // Most lines that begin with 第 are told apart by the few characters after it (第二天).
  const std::optional<std::u32string_view> start =
      RuleCharacters(line, kLookedFirst, characters.data());
  if (!start || !MayStartHeading(Undecorated(Trimmed(*start)))) return {};
  const std::optional<std::u32string_view> all =
      RuleCharacters(line, kMostCharacters, characters.data());
  if (!all) return {};
  if (all->size() > kMostCharacters) return Glued(Trimmed(*all));
  const std::u32string_view text = Trimmed(*all);
  if (text.empty() || text.size() > kMostLineCharacters) return {};
  return ReadCharacters(Undecorated(text));
}

HeadingLine HeadingRules::ReadPrefixed(std::string_view line) const {
  line.remove_prefix(LeadingBlankBytes(line));
  size_t prefix = 0;
  for (const std::string& known : prefixes_) {
    if (BeginsWith(line, known)) prefix = known.size();
  }
  if (prefix > 0 || !any_prefix_) return AfterPrefix(line, prefix);
  // A book's name in 《》, else a word.
  if (const size_t book_name = BookNameAt(line)) {
    HeadingLine read = AfterPrefix(line, book_name);
    if (read.kind != HeadingKind::kNone || read.run_on) return read;
  }
  // Up to kMostPrefixWords words, blanks between them (## 源氏物語 正文 第01章　銅壺).
  HeadingLine read;
  for (size_t words = 0; words < kMostPrefixWords && prefix < line.size(); ++words) {
    for (size_t characters = 0; characters < kMostPrefixCharacters && prefix < line.size() &&
                                BlankAt(line.substr(prefix)) == 0;
         ++characters) {
      prefix += CharacterBytes(line.substr(prefix));
    }
    read = AfterPrefix(line, prefix);
    if (read.kind != HeadingKind::kNone || read.run_on) return read;
    // The word must end at a blank (七个字的前缀啊 is no prefix), and a first word that begins
    // with 第 numbers a part of the book (第一梦 红蝗 第01章): its title is no prefix.
    if (BlankAt(line.substr(prefix)) == 0 || BeginsWith(line, starts_.front())) return read;
    while (const size_t blank = BlankAt(line.substr(prefix))) prefix += blank;
  }
  return read;
}

HeadingLine HeadingRules::AfterPrefix(std::string_view line, size_t prefix) const {
  if (prefix == 0 || prefix >= line.size()) return {};
  // The prefix, at least one blank (none needed after a book's name in 《》), then 第.
  std::string_view heading = line.substr(prefix);
  const bool book_name =
      !book_name_close_.empty() && line.substr(0, prefix).ends_with(book_name_close_);
  if (BlankAt(heading) == 0 && !book_name) return {};
  while (const size_t blank = BlankAt(heading)) heading.remove_prefix(blank);
  if (!BeginsWith(heading, starts_.front())) return {};
  HeadingLine read = ReadPlain(heading);
  if (read.kind == HeadingKind::kNone && !read.run_on) return {};
  read.prefix = std::string(line.substr(0, prefix));
  return read;
}

size_t HeadingRules::BookNameAt(std::string_view line) const {
  if (book_name_open_.empty() || !BeginsWith(line, book_name_open_)) return 0;
  size_t at = book_name_open_.size();
  for (size_t characters = 0; characters <= kMostBookNameCharacters && at < line.size();
       ++characters) {
    if (BeginsWith(line.substr(at), book_name_close_)) return at + book_name_close_.size();
    at += CharacterBytes(line.substr(at));
  }
  return 0;
}

size_t HeadingRules::CharacterBytes(std::string_view bytes) const {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t size = 1;
  const Codec& codec = Codec::Of(encoding_);
  if (codec.utf8()) {
    size = lead < 0xE0 ? (lead < 0xC0 ? 1 : 2) : lead < 0xF0 ? 3 : 4;
  } else if (codec.unit() == 2) {
    const uint32_t unit =
        bytes.size() >= 2 ? codec.UnitAt(reinterpret_cast<const unsigned char*>(bytes.data())) : 0;
    size = unit >= 0xD800 && unit <= 0xDBFF ? 4 : 2;
  } else if (lead >= 0x80) {
    const bool four = bytes.size() > 1 && bytes[1] >= '0' && bytes[1] <= '9';
    size = four ? 4 : 2;
  }
  return std::min(size, bytes.size());
}

}  // namespace quorvella
