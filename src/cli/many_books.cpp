/*
 * Turns command-line operands into books and splits or previews them one at a time. BooksNamed
 * expands each folder operand into its .txt books and counts those it leaves out. SplitMany first
 * refuses the whole run when two books would write same-named parts into one output folder, then
 * builds each book's request with RequestFor, prints one line per book, opens each written folder
 * once, and ends with a totals line whose printing also decides the exit status. Progress keeps a
 * single overwritten line on a terminal's stderr while each book is worked on.
 */
#include "cli/many_books.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string_view>

#include "cli/shown_results.h"
#include "cli/system.h"
#include "cli/terminal.h"
#include "split/job/book_folder.h"
#include "split/job/messages.h"
#include "split/job/preview_notes.h"
#include "split/job/result_messages.h"
#include "split/job/split_job.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/pasted_path.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

constexpr const char* kProgram = "quorvella-split";
// `name` less its last 4 bytes, its ASCII letters in lower case: parts of books with the same
// one go to the same names (on Windows whatever their case).
std::string PartsStem(const Text& path) {
  std::string name(FileNameOf(path).view());
  // The last four bytes are taken as the extension: "Book.TXT" gives "book", and a name shorter
  // than four bytes gives the empty stem.
  name.resize(name.size() >= 4 ? name.size() - 4 : 0);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The progress line a terminal shows while a book is split, and its removal.
class Progress {
 public:
  // Shown only when stderr is a terminal, so a redirected stderr gets no carriage-return lines.
  Progress() : shown_(IsTerminal(stderr)) {}
  void Show(size_t book, size_t books, const std::string& name) {
    if (!shown_) return;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
    std::string line = "\r";
    line.append(Said("正在分割第 ")).append(std::to_string(book)).append(" / ");
    line.append(std::to_string(books)).append(Said(" 本：")).append(name);
    WriteOut(stderr, line);
    std::fflush(stderr);
  }
  void Clear() {
    // Seventy-nine spaces blank a line up to that width, and the second carriage return leaves the
    // cursor at its start for the next output.
    if (shown_) WriteOut(stderr, "\r" + std::string(79, ' ') + "\r");
  }

 private:
  bool shown_;
};

}  // namespace

SplitRequest RequestFor(const SplitOptions& options, const Text& book, const Text& out_folder) {
  SplitRequest request;
  request.book = book;
  if (options.rule) {
    request.cut = *options.rule;
  } else {
    // Without a rule the count goes to the job as typed text; a count that does not convert to
    // text becomes empty text.
    request.cut = CountCut{ArgumentText(options.count).value_or(Text())};
  }
  request.encoding = options.encoding;
  request.to = options.to;
  request.out_folder = out_folder;
  return request;
}

std::vector<NamedBook> BooksNamed(const std::vector<const char*>& operands, int* skipped,
                                  std::string* problem) {
  std::vector<NamedBook> books;
  *skipped = 0;
  for (const char* operand : operands) {
    const std::optional<Text> typed = ArgumentText(operand);
    // A path only when the operand converts to text and resolves to an absolute path.
    const std::optional<Text> path = typed ? AbsolutePath(PastedPath(*typed)) : std::nullopt;
    if (!path) {
      *problem = Said("无法识别的文件名“") + ForTerminal(typed.value_or(Text())) + Said("”");
      // One unrecognized operand drops every book found so far, so nothing is split.
      return {};
    }
    if (!IsFolder(*path)) {
      books.push_back({*path, ForTerminal(*typed)});
      continue;
    }
    int left_out = 0;
    const std::optional<std::vector<Text>> in_folder = BooksInFolder(*path, &left_out);
    if (!in_folder) {
      books.push_back({*path, ForTerminal(*typed)});  // fails as a folder when split
      continue;
    }
    *skipped += left_out;
    // Books found in a folder are shown as the folder as typed with a separator, then the file
    // name.
    const Text shown_folder = WithFolderSeparator(*typed);
    for (const Text& book : *in_folder) {
      books.push_back({book, ForTerminal(TextJoin({shown_folder, FileNameOf(book)}))});
    }
  }
  return books;
}

int SplitMany(const SplitOptions& options, const std::vector<NamedBook>& books, int skipped,
              const Text& out_folder) {
  // The name clash matters only with one shared output folder; with none, each book's parts go
  // beside it.
  if (TextLen(out_folder) > 0) {
    // Two books whose parts would take the same names: neither is split.
    std::vector<std::pair<std::string, const NamedBook*>> stems;
    for (const NamedBook& book : books) stems.emplace_back(PartsStem(book.path), &book);
    // Sorting puts equal stems next to each other, so comparing neighbours finds any clash:
    // "Novel.txt" and "NOVEL.TXT" from two folders both give "novel" and end the run with status 2
    // before anything is written.
    std::sort(stems.begin(), stems.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < stems.size(); ++i) {
      if (stems[i].first != stems[i - 1].first) continue;
      PrintLine(stderr,
                {kProgram, ": ", stems[i - 1].second->shown, Said(" 和 "), stems[i].second->shown,
                 Said(" 的各份在输出文件夹里同名，没有分割任何一本")});
      return 2;
    }
  }
  if (skipped > 0) {
    PrintLine(stdout, {Said("跳过 "), std::to_string(skipped),
                       Said(" 个文件：它们是之前分割出的部分，或无法识别的文件名")});
  }
  // The skipped count is printed even when no book is left to split.
  if (books.empty()) {
    PrintLine(stderr, {kProgram, ": ", Said("没有要分割的电子书（.txt 文件）")});
    return 1;
  }
  Progress progress;
  size_t succeeded = 0;
  // Folders already opened, so that books written into the same folder open it only once.
  std::set<std::string> opened;
  // The rule's heading pattern as text, handed to the preview printer; empty when cutting by a
  // count.
  const std::string heading_rule = options.rule ? options.rule->headings.text() : std::string();
  for (size_t i = 0; i < books.size(); ++i) {
    const NamedBook& book = books[i];
    progress.Show(i + 1, books.size(), book.shown);
    const SplitRequest request = RequestFor(options, book.path, out_folder);
    const SplitResult result = options.preview ? Preview(request) : Split(request);
    // The progress line is cleared before the book's own line is printed, so the two never share a
    // line.
    progress.Clear();
    if (result.kind == SplitResult::Kind::kPreviewed) {
      ++succeeded;
      PrintLine(stdout, {book.shown, Said("：")});
      PrintPreview(result, heading_rule);
      continue;
    }
    if (result.kind != SplitResult::Kind::kWritten) {
      PrintLine(stderr,
                {book.shown, Said("：失败，"), ForTerminal(ResultMessage(result, SIZE_MAX))});
      continue;
    }
    ++succeeded;
    PrintLine(stdout, {book.shown, Said("："), std::to_string(result.parts), Said(" 份")});
    for (const std::string& note : OversizedNotes(result.oversized)) {
      PrintLine(stderr, {"  ", Shown(note)});
    }
    // insert reports true only for a folder not yet in the set.
    if (options.open_folder && opened.insert(std::string(result.folder.view())).second) {
      const std::string problem = OpenFolder(result.folder);
      if (!problem.empty()) PrintLine(stderr, {kProgram, ": ", problem});
    }
  }
  // A summary line that fails to print turns the status of a run where every book succeeded into
  // 1.
  const bool printed =
      PrintLine(stdout, {Said("共 "), std::to_string(books.size()), Said(" 本：成功 "),
                         std::to_string(succeeded), Said(" 本，失败 "),
                         std::to_string(books.size() - succeeded), Said(" 本")});
  return succeeded == books.size() && printed ? 0 : 1;
}

}  // namespace quorvella
