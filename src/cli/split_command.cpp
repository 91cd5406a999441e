#include "cli/split_command.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/many_books.h"
#include "cli/options.h"
#include "cli/shown_results.h"
#include "cli/system.h"
#include "cli/terminal.h"
#include "split/job/messages.h"
#include "split/job/preview_notes.h"
#include "split/job/result_messages.h"
#include "split/job/split_job.h"
#include "values/code_page.h"
#include "values/fatal_messages.h"
#include "values/pasted_path.h"
#include "values/text_operations.h"
#include "version.h"

namespace quorvella {
namespace {

constexpr const char* kProgram = "quorvella-split";

constexpr const char* kUsage =
    "用法：quorvella-split [选项] 电子书 份数\n"
    "  或：quorvella-split [选项] --parts=份数 电子书...\n"
    "  或：quorvella-split [选项] --size=大小 [--whole-chapters] 电子书...\n"
    "  或：quorvella-split [选项] --chapters=N 电子书...\n"
    "选项：--open、--encoding=编码、--to=编码、--out-dir=文件夹、--preview，\n"
    "按章节时还有 --heading=规则。\n"
    "把纯文本电子书在行尾切开：分成“份数”份（1 到 10000），或每份约“大小”字节，\n"
    "或每份 N 章。\n"
    "\n"
    "  quorvella-split 三国演义.txt 10              平均分成 10 份\n"
    "  quorvella-split --size=2M 三国演义.txt       每份 2 MiB 或稍多\n"
    "  quorvella-split --chapters=10 三国演义.txt   每份 10 章\n"
    "  quorvella-split --size=2M --whole-chapters 三国演义.txt   每份整章，至多 2 MiB\n"
    "  quorvella-split --to=utf-8 三国演义.txt 10   平均分成 10 份，写成 UTF-8\n"
    "  quorvella-split --preview --chapters=1 三国演义.txt   只列出各份，不写文件\n"
    "  quorvella-split --heading='^第.+卷' --chapters=1 书.txt   每卷一份\n"
    "  quorvella-split --chapters=10 --out-dir=分好的 小说   小说文件夹里的每本书\n"
    "\n"
    "各份写在电子书旁边：名字是电子书的路径去掉最后 4 个字节，加上份的序号和\n"
    "“.txt”。除最后一份外，每份以“本书使用<Quorvella>分割”开头（用电子书的编码，\n"
    "或 --to 的编码）：按份数分割时紧接正文，按规则分割时单独占一行。以字节顺序标记\n"
    "开头的电子书，每份也先写这个标记。最后一份的序号就是输入的“份数”原样。写好后\n"
    "打印电子书所在的文件夹。\n"
    "\n"
    "用 --size 时，一份在电子书正文满“大小”字节后的第一个换行处结束（K、M、G 和\n"
    "KiB、MiB、GiB 以 1024 计，KB、MB、GB 以 1000 计）；比“大小”还长的一行使这份\n"
    "更长，行从不被切开。用 --chapters 时，每第 N 个章节标题（第…章/回/节/集/篇/话\n"
    "或 節/話、序章、楔子、Chapter 12 …）开始新的一份，标题须接着上一章的序号；目录\n"
    "和像标题的句子不切（--preview 会列出它们）。书中没有这样的标题时，贯穿全书连续\n"
    "编号的行（1、标题，一 灭门，001 标题，(10)标题 …）是标题。第一章之前的内容归\n"
    "第一份，卷名（第…卷/部）随它后面的一章。这些份用补零的等宽序号（三国演义01.txt\n"
    "… 三国演义12.txt），电子书的每个字节都在其中一份里，标记规则同上。最多 10000\n"
    "份。\n"
    "\n"
    "  --open               写好后在文件管理器中打开电子书所在的文件夹\n"
    "  --encoding=编码      电子书的编码：auto（默认）、gbk（或 gb18030）、big5（或\n"
    "                       cp950）、utf-8、utf-16le 或 utf-16be\n"
    "  --size=大小          分成每份至少“大小”字节，在行尾切开\n"
    "  --chapters=N         分成每份 N 章\n"
    "  --parts=份数         同“份数”，可以给多本电子书\n"
    "  --whole-chapters     与 --size 一起用：每份由整章组成（认章节同 --chapters），\n"
    "                       正文至多“大小”字节（各份开头那行不算在内）；比“大小”\n"
    "                       还大的一章单独成为一份，--preview 和写好后都会列出\n"
    "  --to=编码            各份（连同开头那行）写成这个编码：utf-8、utf-8-bom、gbk、\n"
    "                       gb18030、big5、utf-16le 或 utf-16be（UTF-16 带字节顺序\n"
    "                       标记）；换行不变。有写不出的字符时不写任何文件，并说出\n"
    "                       它在哪一行\n"
    "  --out-dir=文件夹     各份写进这个文件夹（没有就建立），而不是电子书旁边\n"
    "  --heading=规则       自定的标题规则：正则表达式（Perl 语法），在每一行（解码\n"
    "                       后、不含换行符）中查找；找到它的行（不超过 64 个字，行首\n"
    "                       空白以外不超过 60 个字）都是标题，不再自动判断。与\n"
    "                       --chapters 或 --whole-chapters 一起用\n"
    "  --preview            显示编码、换行符和每一份（名字、字节范围、大小、第一行\n"
    "                       或章节），不写任何文件\n"
    "  --help               显示本帮助并退出\n"
    "  --version            显示版本并退出\n"
    "\n"
    "用 auto 时，字节顺序标记说了算；没有标记时，换行符和 0 字节符合某一字节序的\n"
    "UTF-16 就是 UTF-16；全书是有效的 UTF-8 且含多字节字符就是 UTF-8；正文的双字节\n"
    "字符（跳过前面的英文）是 Big5（允许香港字和少量扩展字符）且按 Big5 读出的常用字\n"
    "多于按 GBK 读出的就是 Big5；否则是 GBK。指定的编码与电子书的标记矛盾，或电子书\n"
    "在该编码下无效，在写任何文件之前就被拒绝。\n"
    "\n"
    "给多本电子书（或一个文件夹：分割其中的每个 .txt，跳过之前分割出的部分）时，\n"
    "一本接一本地分割，一本失败不影响其他的；每本结束时打印一行，最后打印共几本、\n"
    "成功几本。\n"
    "\n"
    "退出状态：0 各份已写好，1 电子书无法分割（多本时：有一本失败），2 命令行有误，\n"
    "255 内存不足。\n"
    "电子书的路径可以带一对双引号（文件管理器“复制为路径”的样子）。\n";

// Output that cannot be written (a full disk, a closed pipe) must not pass for success.
int OutputFailed() {
  const int error = errno;
  PrintLine(stderr, {kProgram, ": cannot write to standard output: ", std::strerror(error)});
  return 1;
}

// What the command line asked for, and where its answers go: messages to stderr, the folder
// and the preview to stdout.
class CommandLineSplit {
 public:
  // `shown_folder_before` comes before the folder printed: the current folder, for a book kept
  // relative to it.
  // `heading_rule`: the user's heading rule as typed (UTF-8), empty for the automatic choice.
  CommandLineSplit(bool open_folder, Text shown_folder_before, std::string heading_rule)
      : open_folder_(open_folder),
        shown_folder_before_(std::move(shown_folder_before)),
        heading_rule_(std::move(heading_rule)) {}

  // The exit status for `result`, once it is shown.
  int Show(const SplitResult& result) {
    switch (result.kind) {
      case SplitResult::Kind::kWritten:
        // The parts are written as the user asked; what they may not expect is said aside.
        for (const std::string& note : OversizedNotes(result.oversized)) {
          PrintLine(stderr, {kProgram, ": ", Shown(note)});
        }
        if (open_folder_) OpenFolderOf(result);
        if (!PrintLine(stdout, {ForTerminal(TextJoin({shown_folder_before_, result.folder}))})) {
          return OutputFailed();
        }
        return 0;
      case SplitResult::Kind::kPreviewed:
        return ShowPreview(result) ? 0 : OutputFailed();
      case SplitResult::Kind::kRefused:
      case SplitResult::Kind::kPartsFailed:
      case SplitResult::Kind::kNotFlushed:
        break;
    }
    // A terminal takes every name of the parts that could not be written.
    ShowProblem(ResultMessage(result, SIZE_MAX));
    return 1;
  }

  static void ShowProblem(const Text& message) {
    PrintLine(stderr, {kProgram, ": ", ForTerminal(kErrorTitle), " ", ForTerminal(message)});
  }

 private:
  bool ShowPreview(const SplitResult& result) const { return PrintPreview(result, heading_rule_); }

  void OpenFolderOf(const SplitResult& result) const {
    const std::string problem = OpenFolder(TextJoin({shown_folder_before_, result.folder}));
    if (!problem.empty()) PrintLine(stderr, {kProgram, ": ", problem});
  }

  bool open_folder_;
  Text shown_folder_before_;
  std::string heading_rule_;
};

int Usage(const std::string& problem) {
  PrintLine(stderr, {kProgram, ": ", problem});
  PrintLine(stderr, {Said("用 'quorvella-split --help' 查看用法。")});
  return 2;
}

// The text before the number and after it of the out-of-memory report, made while there is
// memory, so that the report itself needs none.
std::string out_of_memory_before;
std::string out_of_memory_after;

}  // namespace

int RunSplitCommand(int argc, char** argv) {
  const std::variant<SplitOptions, OptionsEnd> read = ReadOptions(argc, argv);
  if (const OptionsEnd* end = std::get_if<OptionsEnd>(&read)) {
    switch (end->kind) {
      case OptionsEnd::Kind::kHelp:
        return WriteOut(stdout, ToLocaleEscaped(Utf8Text(kUsage))) ? 0 : OutputFailed();
      case OptionsEnd::Kind::kVersion:
        return WriteOut(stdout, std::string(kProgram) + " (Quorvella) " + QUORVELLA_VERSION + "\n")
                   ? 0
                   : OutputFailed();
      case OptionsEnd::Kind::kUsage:
        return Usage(end->problem);
    }
  }
  const SplitOptions& options = std::get<SplitOptions>(read);
  Text out_folder;
  if (options.out_dir) {
    const std::optional<Text> typed = ArgumentText(options.out_dir);
    const std::optional<Text> folder = typed ? AbsolutePath(PastedPath(*typed)) : std::nullopt;
    if (!folder || TextLen(*folder) == 0) {
      return Usage(Said("无法使用的输出文件夹“") + ForTerminal(typed.value_or(Text())) + Said("”"));
    }
    out_folder = *folder;
  }
  // Many books, or a folder of them, with a rule or --parts: one after another.
  const std::optional<Text> first = ArgumentText(options.books.front());
  if (options.books.size() > 1 ||
      (options.cut_by_option && first && IsFolder(PastedPath(*first)))) {
    std::string problem;
    int skipped = 0;
    const std::vector<NamedBook> books = BooksNamed(options.books, &skipped, &problem);
    if (!problem.empty()) return Usage(problem);
    return SplitMany(options, books, skipped, out_folder);
  }
  const std::optional<Text> book = first ? AbsolutePath(PastedPath(*first)) : std::nullopt;
  if (!book) {
    // A name that cannot be written in the book's code page names no file the job can read.
    CommandLineSplit::ShowProblem(kUnreadableBookMessage);
    return 1;
  }
  // A book kept relative (its folder nested too deep to be named whole) has its folder printed
  // in full all the same.
  const bool kept_relative = !book->empty() && !IsAbsolutePath(*book) && TextLen(out_folder) == 0;
  const SplitRequest request = RequestFor(options, *book, out_folder);
  CommandLineSplit command(options.open_folder && !options.preview,
                           kept_relative ? CurrentFolder().value_or(Text()) : Text(),
                           options.rule ? options.rule->headings.text() : std::string());
  return command.Show(options.preview ? Preview(request) : Split(request));
}

void PrepareOutOfMemoryReport() {
  out_of_memory_before = std::string(kProgram) + ": " + ForTerminal(kRuntimeErrorText) + " " +
                         ForTerminal(kOutOfMemoryBefore);
  out_of_memory_after = ForTerminal(kOutOfMemoryAfter) + "\n";
}

void ExitOnOutOfMemory(int64_t bytes) {
  // Making the report itself may run out (converting its text needs a converter loaded): then
  // it is said without the text.
  static std::atomic<bool> reporting{false};
  if (reporting.exchange(true)) {
    std::fputs(kProgram, stderr);
    std::fputs(": out of memory\n", stderr);
    std::_Exit(255);
  }
  if (out_of_memory_before.empty()) PrepareOutOfMemoryReport();
  char number[24];
  const int digits = std::snprintf(number, sizeof number, "%lld", static_cast<long long>(bytes));
  WriteOut(stderr, out_of_memory_before);
  WriteOut(stderr, std::string_view(number, static_cast<size_t>(std::max(digits, 0))));
  WriteOut(stderr, out_of_memory_after);
  std::_Exit(255);
}

}  // namespace quorvella
