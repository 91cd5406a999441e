#include "cli/split_command.h"

#include <getopt.h>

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

#include "cli/options.h"
#include "cli/system.h"
#include "cli/terminal.h"
#include "split/messages.h"
#include "split/result_messages.h"
#include "split/split_job.h"
#include "values/code_page.h"
#include "values/fatal_messages.h"
#include "values/pasted_path.h"
#include "values/text_operations.h"
#include "version.h"

namespace quorvella {
namespace {

constexpr const char* kProgram = "quorvella-split";

constexpr const char* kUsage =
    "Usage: quorvella-split [--open] [--encoding=ENCODING] [--preview] BOOK COUNT\n"
    "  or:  quorvella-split [--open] [--encoding=ENCODING] [--preview] --size=SIZE BOOK\n"
    "  or:  quorvella-split [--open] [--encoding=ENCODING] [--preview] --chapters=N BOOK\n"
    "Cut the plain-text book BOOK into COUNT parts (1 to 10000) at line ends, into parts of\n"
    "about SIZE bytes, or N chapters to a part.\n"
    "\n"
    "  quorvella-split 三国演义.txt 10              ten even parts\n"
    "  quorvella-split --size=2M 三国演义.txt       parts of 2 MiB or a little more\n"
    "  quorvella-split --chapters=10 三国演义.txt   ten chapters to a part\n"
    "  quorvella-split --preview --chapters=1 三国演义.txt   show the parts, write nothing\n"
    "\n"
    "The parts are written beside the book: BOOK less its last 4 bytes, then the part's\n"
    "number and \".txt\". Every part but the last begins with the header\n"
    "\"本书使用<Quorvella>分割\" in the book's encoding: cut into a count, directly followed by\n"
    "the part's text; cut by a rule, on a line of its own. A book that begins with a\n"
    "byte-order mark gives every part the mark first. The last part is named with COUNT as\n"
    "typed. The book's folder is printed when the parts are written.\n"
    "\n"
    "With --size, a part ends at the first line break that ends at or after SIZE bytes of the\n"
    "book's text (K, M, G or KiB, MiB, GiB are 1024-based; KB, MB, GB 1000-based); a longer\n"
    "line makes a longer part, and no line is cut. With --chapters, a part begins at every\n"
    "N-th chapter heading (第…章/回/节/集/篇/话 or 節/話, 序章, 楔子, Chapter 12 …) that goes\n"
    "on from the chapter before it; a table of contents and lines that begin like headings\n"
    "are cut nowhere (--preview shows them). What comes before the first chapter goes with\n"
    "the first part, and a volume line (第…卷/部) with the chapter after it. These parts are "
    "numbered with zeros to one width (三国演义01.txt …\n"
    "三国演义12.txt), every byte of the book is in one of them, and the mark rule is the one\n"
    "above. At most 10000 parts.\n"
    "\n"
    "  --open               open the book's folder in the file manager afterwards\n"
    "  --encoding=ENCODING  the book's encoding: auto (the default), gbk (or gb18030),\n"
    "                       big5 (or cp950), utf-8, utf-16le or utf-16be\n"
    "  --size=SIZE          cut into parts of at least SIZE bytes, at line ends\n"
    "  --chapters=N         cut into parts of N chapters\n"
    "  --preview            show the encoding, the line breaks and every part (name, bytes,\n"
    "                       size, first line or chapters); write nothing\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "With auto, a byte-order mark decides; without one, a book is UTF-16 when its line\n"
    "breaks and 0 bytes are those of UTF-16 in one byte order, UTF-8 when all of it is valid\n"
    "UTF-8 with some character of more than one byte, Big5 when its first 64 KiB are Big5\n"
    "(a few characters of its extensions allowed) and clearly more of their characters\n"
    "common Big5 ones than common GBK ones, and GBK otherwise. A chosen encoding that the book's "
    "mark contradicts, or that the book is\n"
    "not valid in, is refused before anything is written.\n"
    "\n"
    "Exit status: 0 when the parts were written, 1 when the book could not be split,\n"
    "2 for a wrong command line, 255 when memory ran out.\n";

// UTF-8 text as the terminal shows it; characters the system's code page lacks as "?".
std::string Shown(const std::string& utf8) {
  return ForTerminal(FromUtf8Shown(utf8));
}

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
  CommandLineSplit(bool open_folder, Text shown_folder_before)
      : open_folder_(open_folder), shown_folder_before_(std::move(shown_folder_before)) {}

  // The exit status for `result`, once it is shown.
  int Show(const SplitResult& result) {
    switch (result.kind) {
      case SplitResult::Kind::kWritten:
        if (open_folder_) OpenFolderOf(result);
        if (!PrintLine(stdout, {ForTerminal(TextJoin({shown_folder_before_, result.folder}))})) {
          return OutputFailed();
        }
        return 0;
      case SplitResult::Kind::kPreviewed:
        return ShowPreview(result) ? 0 : OutputFailed();
      case SplitResult::Kind::kRefused:
      case SplitResult::Kind::kPartsFailed:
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
  bool ShowPreview(const SplitResult& result) const {
    const SplitPreview& preview = result.preview;
    const char* source = preview.source == FormSource::kChosen ? "as chosen with --encoding"
                         : preview.source == FormSource::kMark ? "from its byte-order mark"
                                                               : "from its bytes";
    const char* breaks = preview.has_crlf ? "CRLF" : preview.has_lf ? "LF" : "none";
    bool printed = PrintLine(stdout, {"encoding: ", EncodingName(preview.form.encoding),
                                      preview.form.marked ? " with a byte-order mark" : "", " (",
                                      source, ")"}) &&
                   PrintLine(stdout, {"line breaks: ", breaks}) &&
                   (!preview.by_chapters || ShowChapterDecisions(preview.chapters)) &&
                   PrintLine(stdout, {"parts: ", std::to_string(preview.parts.size())});
    for (const PreviewPart& part : preview.parts) {
      if (!printed) break;
      const Text name = TextRight(part.name, TextLen(part.name) - TextLen(result.folder));
      const std::string shown = preview.by_chapters
                                    ? Shown(part.first_heading) + " ... " + Shown(part.last_heading)
                                    : Shown(part.first_line);
      printed = PrintLine(
          stdout, {ForTerminal(name), "  bytes ", std::to_string(part.from), "-",
                   std::to_string(part.to), "  ", std::to_string(part.size), " bytes  ", shown});
    }
    return printed;
  }

  // Where the chapter rule found a table of contents, a prefix, and heading-like lines it did
  // not cut at, with the first few.
  static bool ShowChapterDecisions(const ChapterReport& report) {
    bool printed = true;
    if (!report.prefix.empty()) {
      printed = PrintLine(stdout, {"headings after the prefix: ", Shown(report.prefix)});
    }
    for (const ChapterReport::Contents& contents : report.contents) {
      if (!printed) return false;
      printed = PrintLine(stdout, {"table of contents: lines ", std::to_string(contents.first_line),
                                   "-", std::to_string(contents.last_line), " (",
                                   std::to_string(contents.entries), " headings), not cut at"});
    }
    const size_t skipped = report.out_of_sequence + report.repeated + report.sentences;
    if (!printed || skipped == 0) return printed;
    printed = PrintLine(stdout, {"not cut at: ", std::to_string(skipped), " heading-like lines (",
                                 std::to_string(report.out_of_sequence), " out of sequence, ",
                                 std::to_string(report.repeated), " repeated, ",
                                 std::to_string(report.sentences), " sentences)"});
    for (const SkippedHeading& line : report.first_skipped) {
      if (!printed) break;
      const char* why = line.why == NotCut::kOutOfSequence ? "out of sequence"
                        : line.why == NotCut::kRepeated    ? "repeated"
                                                           : "a sentence";
      printed = PrintLine(
          stdout, {"  line ", std::to_string(line.line), " (", why, "): ", Shown(line.text)});
    }
    return printed;
  }

  void OpenFolderOf(const SplitResult& result) const {
    const std::string problem = OpenFolder(TextJoin({shown_folder_before_, result.folder}));
    if (!problem.empty()) PrintLine(stderr, {kProgram, ": ", problem});
  }

  bool open_folder_;
  Text shown_folder_before_;
};

int Usage(const std::string& problem) {
  PrintLine(stderr, {kProgram, ": ", problem});
  PrintLine(stderr, {"Try 'quorvella-split --help' for more information."});
  return 2;
}

// The text before the number and after it of the out-of-memory report, made while there is
// memory, so that the report itself needs none.
std::string out_of_memory_before;
std::string out_of_memory_after;

}  // namespace

int RunSplitCommand(int argc, char** argv) {
  static const option kOptions[] = {
      {"open", no_argument, nullptr, 'o'},       {"encoding", required_argument, nullptr, 'e'},
      {"size", required_argument, nullptr, 's'}, {"chapters", required_argument, nullptr, 'c'},
      {"preview", no_argument, nullptr, 'p'},    {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},    {nullptr, 0, nullptr, 0}};
  bool open_folder = false;
  bool preview = false;
  std::optional<Encoding> encoding;
  std::optional<CutRule> rule;
  optind = 1;
  opterr = 0;
  // "+": options stop at the first operand, so a COUNT such as "-3" reaches the job as typed;
  // ":" tells a missing value from an unknown option.
  for (int option; (option = getopt_long(argc, argv, "+:", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'o':
        open_folder = true;
        break;
      case 'e':
        if (const std::optional<std::optional<Encoding>> named = EncodingNamed(optarg)) {
          encoding = *named;
          break;
        }
        return Usage(std::string("unknown encoding '") +
                     ForTerminal(ArgumentText(optarg).value_or(Text())) +
                     "' (auto, gbk, gb18030, big5, cp950, utf-8, utf-16le or utf-16be)");
      case 's':
      case 'c': {
        if (rule) return Usage("give one of --size and --chapters");
        const bool by_size = option == 's';
        const std::optional<int64_t> amount = by_size ? SizeNamed(optarg) : ChaptersNamed(optarg);
        if (!amount) {
          return Usage(std::string(by_size ? "invalid size '" : "invalid chapter count '") +
                       ForTerminal(ArgumentText(optarg).value_or(Text())) +
                       (by_size ? "' (a whole number of bytes above 0, with K, M, G, KiB, MiB, "
                                  "GiB, KB, MB or GB)"
                                : "' (a whole number above 0)"));
        }
        rule = CutRule{by_size ? CutRule::Kind::kSize : CutRule::Kind::kChapters, *amount};
        break;
      }
      case 'p':
        preview = true;
        break;
      case ':':
        return Usage(std::string("option ") + argv[optind - 1] + " needs a value");
      case 'h':
        return WriteOut(stdout, ToLocaleEscaped(Utf8Text(kUsage))) ? 0 : OutputFailed();
      case 'v':
        return WriteOut(stdout, std::string(kProgram) + " (Quorvella) " + QUORVELLA_VERSION + "\n")
                   ? 0
                   : OutputFailed();
      default:
        // A short option is named by its letter (it may stand in a group such as -xy), a
        // long one by the whole argument.
        return Usage(optopt != 0 ? std::string("unknown option -") + static_cast<char>(optopt)
                                 : std::string("unknown option ") + argv[optind - 1]);
    }
  }
  if (rule && argc - optind != 1) {
    return Usage(argc - optind > 1 ? "COUNT cannot be given with --size or --chapters"
                                   : "expected BOOK");
  }
  if (!rule && argc - optind != 2) return Usage("expected BOOK and COUNT");

  const std::optional<Text> typed = ArgumentText(argv[optind]);
  const std::optional<Text> book = typed ? AbsolutePath(PastedPath(*typed)) : std::nullopt;
  if (!book) {
    // A name that cannot be written in the book's code page names no file the job can read.
    CommandLineSplit::ShowProblem(kUnreadableBookMessage);
    return 1;
  }
  // A book kept relative (its folder nested too deep to be named whole) has its folder printed
  // in full all the same.
  const bool kept_relative = !book->empty() && !IsAbsolutePath(*book);
  SplitRequest request;
  request.book = *book;
  if (rule) {
    request.cut = *rule;
  } else {
    request.cut = CountCut{ArgumentText(argv[optind + 1]).value_or(Text())};
  }
  request.encoding = encoding;
  CommandLineSplit command(open_folder && !preview,
                           kept_relative ? CurrentFolder().value_or(Text()) : Text());
  return command.Show(preview ? Preview(request) : Split(request));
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
