/*
 * Turns split results into the summary, columns, rows and notes the preview window shows, each
 * converted from UTF-8 to the shown code page. PreviewTableOf handles one previewed book, and
 * PreviewTableOfMany merges several, listing refused books as notes. The list of output encodings
 * and the mapping back from a choice share one array, with choice 0 kept for the book's own
 * encoding.
 */
#include "app/preview_table.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/window_messages.h"
#include "split/job/preview_notes.h"
#include "values/code_page.h"
#include "values/file_names.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// A size as people read it: bytes below 1 KiB, else KB or MB with one decimal (1024-based).
Text SizeShown(int64_t bytes) {
  constexpr double kKiB = 1024.0;
  // 32 bytes hold the longest output: a 20-character signed count plus " 字节" in UTF-8, and the
  // NUL.
  char shown[32];
  // Bytes below 1024 print as a whole number; 1536 bytes prints "1.5 KB" and 3,145,728 prints "3.0
  // MB".
  if (bytes < 1024) {
    std::snprintf(shown, sizeof shown, "%lld 字节", static_cast<long long>(bytes));
  } else if (bytes < 1024 * 1024) {
    std::snprintf(shown, sizeof shown, "%.1f KB", static_cast<double>(bytes) / kKiB);
  } else {
    std::snprintf(shown, sizeof shown, "%.1f MB", static_cast<double>(bytes) / kKiB / kKiB);
  }
  return FromUtf8Shown(shown);
}

}  // namespace

PreviewTable PreviewTableOf(const SplitResult& result) {
  const SplitPreview& preview = result.preview;
  PreviewTable table;
  table.by_chapters = preview.by_chapters;
  // The summary reads the encoding note, then "，写成" and the target encoding only when one was
  // chosen, then the part count.
  table.summary = FromUtf8Shown(
      EncodingNote(preview) +
      (preview.to ? std::string("，写成 ") + OutputEncodingName(*preview.to) : std::string()) +
      "　共 " + std::to_string(preview.parts.size()) + " 份");
  table.encodings = OutputEncodingChoices();
  table.columns = {FromUtf8Shown("文件名"), FromUtf8Shown("大小")};
  if (preview.by_chapters) {
    table.columns.push_back(FromUtf8Shown("第一章"));
    table.columns.push_back(FromUtf8Shown("最后一章"));
  }
  for (const PreviewPart& part : preview.parts) {
    PreviewTable::Row row;
    // The part name carries the folder; the row drops as many leading characters as result.folder
    // has.
    row.name = TextRight(part.name, TextLen(part.name) - TextLen(result.folder));
    row.size = SizeShown(part.size);
    if (preview.by_chapters) {
      row.first_heading = FromUtf8Shown(part.first_heading);
      row.last_heading = FromUtf8Shown(part.last_heading);
    }
    table.rows.push_back(std::move(row));
  }
  // Chapter notes appear only for splits by chapters, while oversized and existing-file notes are
  // always added.
  if (preview.by_chapters) {
    for (const std::string& note : ChapterNotes(preview.chapters)) {
      table.notes.push_back(FromUtf8Shown(note));
    }
  }
  for (const std::string& note : OversizedNotes(preview.oversized)) {
    table.notes.push_back(FromUtf8Shown(note));
  }
  for (const std::string& note : ExistingFileNotes(preview)) {
    table.notes.push_back(FromUtf8Shown(note));
  }
  return table;
}

PreviewTable PreviewTableOfMany(const std::vector<SplitResult>& results) {
  PreviewTable table;
  size_t parts = 0;
  for (const SplitResult& result : results) {
    // A book that was not previewed adds no rows, only a note naming its file and its reason,
    // which lists at most 5 parts.
    if (result.kind != SplitResult::Kind::kPreviewed) {
      table.notes.push_back(
          TextJoin({FileNameOf(result.book), FromUtf8Shown("："), WindowMessage(result, 5)}));
      continue;
    }
    const PreviewTable book = PreviewTableOf(result);
    table.by_chapters = table.by_chapters || book.by_chapters;
    // The widest column set wins, so one book split by chapters gives the merged table the two
    // heading columns, which stay empty in other books' rows.
    if (book.columns.size() > table.columns.size()) table.columns = book.columns;
    table.rows.insert(table.rows.end(), book.rows.begin(), book.rows.end());
    // Only the parts of previewed books count toward the summary.
    parts += result.preview.parts.size();
  }
  // Unlike one book's summary, this one names no encoding.
  table.summary =
      FromUtf8Shown(std::to_string(results.size()) + " 本书　共 " + std::to_string(parts) + " 份");
  table.encodings = OutputEncodingChoices();
  return table;
}

namespace {

// Order matters: choice i of OutputEncodingChoices is kChoices[i - 1].
constexpr OutputEncoding kChoices[] = {OutputEncoding::kUtf8,   OutputEncoding::kUtf8Marked,
                                       OutputEncoding::kGbk,    OutputEncoding::kGb18030,
                                       OutputEncoding::kBig5,   OutputEncoding::kUtf16Le,
                                       OutputEncoding::kUtf16Be};

}  // namespace

std::vector<Text> OutputEncodingChoices() {
  std::vector<Text> choices = {FromUtf8Shown("原编码")};
  for (const OutputEncoding encoding : kChoices) {
    choices.push_back(FromUtf8Shown(OutputEncodingName(encoding)));
  }
  return choices;
}

std::optional<OutputEncoding> OutputEncodingAt(size_t choice) {
  // Choice 0 (原编码) and any index past the last encoding give no encoding; 1 gives kUtf8 and 7
  // gives kUtf16Be.
  if (choice == 0 || choice > std::size(kChoices)) return std::nullopt;
  return kChoices[choice - 1];
}

Text OutputEncodingLabel() {
  return FromUtf8Shown("输出编码");
}

Text PreviewCaption() {
  return FromUtf8Shown("分割预览");
}

Text HeadingRuleLabel() {
  return FromUtf8Shown("标题规则（可不填）");
}

Text PreviewAgainCaption() {
  return FromUtf8Shown("重新预览");
}

}  // namespace quorvella
