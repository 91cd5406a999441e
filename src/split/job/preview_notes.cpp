/*
 * Turns a split preview's findings into lines of Chinese text for the user: the encoding and how
 * it was decided, what the chapter rule decided, chapters too large for one part, and the files
 * the split would replace or leave. Sizes are worded by SizeSaid and chapter numbers by
 * NumberedHeading. Long lists are cut to a fixed number of entries, with the rest only counted.
 */
#include "split/job/preview_notes.h"

#include <string_view>

#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
#include "values/code_page.h"
#include "values/file_names.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

std::string Count(size_t count) {
  return std::to_string(count);
}

// Items joined by 、, with the total when more were found than are listed.
std::string Listed(const std::vector<std::string>& items, size_t found) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += "、";
    joined += item;
  }
  // `found` counts every occurrence, while `items` holds only those kept. Example: 3 items of 7
  // found end with " 等，共 7 处".
  if (found > items.size()) joined += " 等，共 " + Count(found) + " 处";
  return joined;
}

const char* Why(NotCut why) {
  switch (why) {
    case NotCut::kOutOfSequence:
      return "不接上一章的序号";
    case NotCut::kRepeated:
      return "序号与上一章重复";
    case NotCut::kSentence:
      return "是句子";
    case NotCut::kSection:
      return "是章内的小节";
    case NotCut::kMarker:
      return "是无标题的分页记号";
  }
  // Reached only for a value outside the enumerators, and gives an empty reason.
  return "";
}

std::string Gap(const ChapterReport::Gap& gap) {
  std::string missing = NumberedHeading(gap.series, gap.first);
  // A gap of one number names it once; a wider gap runs first to last. Example: series 回 from 37
  // to 39 gives "第37回至第39回 缺".
  if (gap.last > gap.first) missing += "至" + NumberedHeading(gap.series, gap.last);
  return missing + " 缺";
}

const char* SourceShown(FormSource source) {
  switch (source) {
    case FormSource::kChosen:
      return "（指定）";
    case FormSource::kMark:
      return "（由字节顺序标记判断）";
    case FormSource::kBytes:
      return "（由内容判断）";
  }
  return "";
}

}  // namespace

std::string EncodingNote(const SplitPreview& preview) {
  return std::string("编码：") + Codec::Of(preview.form.encoding).name() +
         (preview.form.marked ? "，带字节顺序标记" : "") + SourceShown(preview.source);
}

std::string SizeSaid(int64_t bytes) {
  static constexpr struct {
    int64_t bytes;
    const char* name;
  } kUnits[] = {{int64_t{1} << 30, "GiB"},  {int64_t{1} << 20, "MiB"}, {int64_t{1} << 10, "KiB"},
                {1000 * 1000 * 1000, "GB"}, {1000 * 1000, "MB"},       {1000, "KB"}};
  // Units are tried from the largest, the binary ones before the decimal ones, so an exact size
  // takes the first unit that divides it. Example: 2097152 gives "2 MiB" and 1048576000 gives
  // "1000 MiB", because the MiB test comes before GB.
  for (const auto& unit : kUnits) {
    if (bytes >= unit.bytes && bytes % unit.bytes == 0) {
      return std::to_string(bytes / unit.bytes) + " " + unit.name;
    }
  }
  for (const auto& unit : kUnits) {
    // Only the binary units are used here, since their sizes are not multiples of 1000; the
    // largest one the size reaches wins. Example: 1500 gives tenths 15000 / 1024 = 14, shown as
    // "1.4 KiB".
    if (unit.bytes % 1000 == 0 || bytes < unit.bytes) continue;
    // One decimal, rounded down, so that a size just over a limit never shows as the limit.
    const int64_t tenths = bytes * 10 / unit.bytes;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + unit.name;
  }
  // Reached only below 1024 bytes when the size is not exactly 1000: 812 gives "812 字节".
  return std::to_string(bytes) + " 字节";
}

std::vector<std::string> OversizedNotes(const std::vector<OversizedChapter>& oversized) {
  constexpr size_t kMostListed = 20;
  std::vector<std::string> notes;
  // At most 20 chapters are named. The rest become one counted line, so 23 oversized chapters give
  // 20 lines plus "另有 3 章…".
  for (size_t i = 0; i < oversized.size() && i < kMostListed; ++i) {
    const OversizedChapter& chapter = oversized[i];
    notes.push_back(chapter.heading + " 有 " + SizeSaid(chapter.bytes) + "，超过 " +
                    SizeSaid(chapter.limit) + "，单独成为一份");
  }
  if (oversized.size() > kMostListed) {
    notes.push_back("  另有 " + Count(oversized.size() - kMostListed) +
                    " 章超过，各自单独成为一份");
  }
  return notes;
}

std::vector<std::string> ExistingFileNotes(const SplitPreview& preview) {
  constexpr size_t kMostNamed = 5;
  const auto named = [](const std::vector<Text>& paths) {
    std::vector<std::string> names;
    for (size_t i = 0; i < paths.size() && i < kMostNamed; ++i) {
      const Text& path = paths[i];
      names.push_back(ToUtf8Shown(FileNameOf(path)));
    }
    std::string joined;
    // Up to five file names are joined by 、, with " 等" when more paths exist than were named.
    for (const std::string& name : names) joined += (joined.empty() ? "" : "、") + name;
    if (paths.size() > names.size()) joined += " 等";
    return joined;
  };
  std::vector<std::string> notes;
  if (!preview.replaced.empty()) {
    notes.push_back("会替换已有的 " + Count(preview.replaced.size()) + " 个文件：" +
                    named(preview.replaced));
  }
  if (!preview.remaining.empty()) {
    notes.push_back("之前分割出的 " + Count(preview.remaining.size()) +
                    " 个文件会留下，不被替换：" + named(preview.remaining));
  }
  return notes;
}

std::string NumberedHeading(char32_t series, int64_t number) {
  const std::string shown = std::to_string(number);
  if (series == U'C') return "Chapter " + shown;
  if (series == U'P') return "Part " + shown;
  if (series == U'N') return "No." + shown;
  // Any other series character follows the number as its counter after 第. Example: U'章' with 12
  // gives "第12章".
  return "第" + shown + EncodeUtf8(std::u32string_view(&series, 1));
}

std::vector<std::string> ChapterNotes(const ChapterReport& report) {
  std::vector<std::string> notes;
  if (!report.prefix.empty()) {
    notes.push_back("标题前都带“" + report.prefix + "”：带别的前缀的行只在接着序号时才是标题");
  }
  if (report.loose_chapters > 0) {
    notes.push_back("书中没有“第…章”式的标题：按连续编号的行切开，共 " +
                    Count(report.loose_chapters) + " 章，第一章是“" + report.first_loose + "”");
  }
  if (report.volumes > 0) {
    notes.push_back("卷：" + Count(report.volumes) + " 个，各随后面的一章：" +
                    Listed(report.first_volumes, report.first_volumes.size()) +
                    (report.volumes > report.first_volumes.size() ? " …" : ""));
  }
  for (const ChapterReport::Contents& contents : report.contents) {
    notes.push_back("目录：第 " + std::to_string(contents.first_line) + "–" +
                    std::to_string(contents.last_line) + " 行（" + Count(contents.entries) +
                    " 个标题），不切");
  }
  if (report.contents_found > report.contents.size()) {
    notes.push_back("  另有 " + Count(report.contents_found - report.contents.size()) +
                    " 个目录，不切");
  }
  if (report.gaps > 0) {
    std::vector<std::string> gaps;
    for (const ChapterReport::Gap& gap : report.first_gaps) gaps.push_back(Gap(gap));
    notes.push_back("序号有缺：" + Listed(gaps, report.gaps));
  }
  // The order of this table sets the order of the kinds in the summary line.
  const std::pair<size_t, NotCut> skipped[] = {
      {report.out_of_sequence, NotCut::kOutOfSequence},
      {report.repeated, NotCut::kRepeated},
      {report.sentences, NotCut::kSentence},
      {report.sections, NotCut::kSection},
      {report.markers, NotCut::kMarker},
  };
  size_t all = 0;
  std::string kinds;
  for (const auto& [count, why] : skipped) {
    if (count == 0) continue;
    all += count;
    kinds += (kinds.empty() ? "" : "，") + Count(count) + " 行" + Why(why);
  }
  // With no heading-like lines left uncut, neither the summary nor the `first_skipped` lines are
  // added.
  if (all == 0) return notes;
  notes.push_back("像标题而没有切开的行：" + Count(all) + " 行（" + kinds + "）");
  for (const SkippedHeading& line : report.first_skipped) {
    notes.push_back("  第 " + std::to_string(line.line) + " 行" + Why(line.why) + "：" + line.text);
  }
  return notes;
}

}  // namespace quorvella
