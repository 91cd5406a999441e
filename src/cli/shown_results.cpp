/*
 * Gathers the preview's notes into one list: encoding, line breaks, output encoding, heading rule,
 * chapter and oversized findings, existing files and the part count. It prints them first, then
 * one line per part, and stops at the first line that fails to print.
 */
#include "cli/shown_results.h"

#include <utility>
#include <vector>

#include "cli/terminal.h"
#include "split/job/preview_notes.h"
#include "values/text_operations.h"

namespace quorvella {

bool PrintPreview(const SplitResult& result, const std::string& heading_rule) {
  const SplitPreview& preview = result.preview;
  std::vector<std::string> notes = {EncodingNote(preview),
                                    std::string("换行：") + (preview.has_crlf ? "CRLF"
                                                             : preview.has_lf ? "LF"
                                                                              : "无")};
  if (preview.to) notes.push_back(std::string("输出编码：") + OutputEncodingName(*preview.to));
  if (!heading_rule.empty()) {
    notes.push_back("标题规则：" + heading_rule + "（找到它的行都是标题）");
  }
  if (preview.by_chapters) {
    for (std::string& note : ChapterNotes(preview.chapters)) notes.push_back(std::move(note));
  }
  for (std::string& note : OversizedNotes(preview.oversized)) notes.push_back(std::move(note));
  for (std::string& note : ExistingFileNotes(preview)) notes.push_back(std::move(note));
  notes.push_back("份数：" + std::to_string(preview.parts.size()));
  bool printed = true;
  for (const std::string& note : notes) {
    // Checked before each print, so a failed note line stops the notes. A failure on the last note
    // is caught by the parts loop or returned.
    if (!printed) return false;
    printed = PrintLine(stdout, {Shown(note)});
  }
  for (const PreviewPart& part : preview.parts) {
    if (!printed) break;
    // Drops the folder from the part's name. For example, a folder "/b/" (3) and name "/b/x1.txt"
    // (9) keep the right 6: "x1.txt".
    const Text name = TextRight(part.name, TextLen(part.name) - TextLen(result.folder));
    const std::string shown =
        preview.by_chapters ? part.first_heading + " 至 " + part.last_heading : part.first_line;
    printed = PrintLine(stdout, {ForTerminal(name), Said("  字节 "), std::to_string(part.from), "-",
                                 std::to_string(part.to), "  ", std::to_string(part.size),
                                 Said(" 字节  "), Shown(shown)});
  }
  return printed;
}

}  // namespace quorvella
