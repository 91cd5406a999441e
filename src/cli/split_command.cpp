#include "cli/split_command.h"

#include <getopt.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cli/system.h"
#include "cli/terminal.h"
#include "split/messages.h"
#include "split/split_book.h"
#include "values/code_page.h"
#include "values/fatal_messages.h"
#include "values/text_operations.h"
#include "version.h"

namespace quorvella {
namespace {

constexpr const char* kProgram = "quorvella-split";

constexpr const char* kUsage =
    "Usage: quorvella-split [--open] [--encoding=ENCODING] BOOK COUNT\n"
    "Cut the plain-text book BOOK into COUNT parts (1 to 10000) at line ends.\n"
    "\n"
    "The parts are written beside the book: BOOK less its last 4 bytes, then the part's\n"
    "number and \".txt\". Every part but the last begins with the header\n"
    "\"本书使用<Quorvella>分割\" in the book's encoding, directly followed by the part's text:\n"
    "the header has no line of its own. A book that begins with a byte-order mark gives every\n"
    "part the mark first. The last part is named with COUNT as typed. The book's folder is\n"
    "printed when the parts are written.\n"
    "\n"
    "  --open               open the book's folder in the file manager afterwards\n"
    "  --encoding=ENCODING  the book's encoding: auto (the default), gbk (or gb18030),\n"
    "                       utf-8, utf-16le or utf-16be\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "With auto, a byte-order mark decides; without one, a book is UTF-16 when its line\n"
    "breaks and 0 bytes are those of UTF-16 in one byte order, UTF-8 when all of it is valid\n"
    "UTF-8 with some character of more than one byte, and GBK otherwise. A chosen encoding\n"
    "that the book's mark contradicts, or that the book is not valid in, is refused before\n"
    "anything is written.\n"
    "\n"
    "Exit status: 0 when the parts were written, 1 when the book could not be split,\n"
    "2 for a wrong command line, 255 when memory ran out.\n";

// The command line in the role of the window: the boxes hold the arguments, messages go to
// stderr and the folder to stdout.
class CommandLineWindow final : public SplitWindow {
 public:
  // `shown_folder_before` comes before the folder printed: the current folder, for a book kept
  // relative to it.
  CommandLineWindow(Text book, Text count, bool open_folder, std::optional<Encoding> encoding,
                    Text shown_folder_before)
      : book_(std::move(book)),
        count_(std::move(count)),
        open_folder_(open_folder),
        encoding_(encoding),
        shown_folder_before_(std::move(shown_folder_before)) {}

  Text Read(Box box) override {
    switch (box) {
      case Box::编辑框1:
        return book_;
      case Box::编辑框2:
        return count_;
      case Box::编辑框3:
        break;
    }
    return "\r\n"_text;
  }

  void WriteBookPath(const Text& text) override {
    book_ = text;
    if (!PrintLine(stdout, {ForTerminal(TextJoin({shown_folder_before_, text}))})) {
      output_failed_ = true;
    }
  }

  int32_t InfoBox(const Text& message, int32_t, const Text& title) override {
    reported_ = true;
    PrintLine(stderr, {kProgram, ": ", ForTerminal(title), " ", ForTerminal(message)});
    return 1;  // OK, the only button
  }

  std::optional<Encoding> ChosenEncoding() const override { return encoding_; }

  // A terminal takes every name of the parts that could not be written.
  size_t MostListedNames() const override { return SIZE_MAX; }

  void ShellOpen(int32_t operation, const Text& target) override {
    if (!open_folder_ || operation != 4) return;
    const std::string problem = OpenFolder(TextJoin({shown_folder_before_, target}));
    if (!problem.empty()) PrintLine(stderr, {kProgram, ": ", problem});
  }

  bool reported() const { return reported_; }
  bool output_failed() const { return output_failed_; }

 private:
  Text book_;
  Text count_;
  bool open_folder_;
  std::optional<Encoding> encoding_;
  Text shown_folder_before_;
  bool reported_ = false;
  bool output_failed_ = false;
};

// The encodings --encoding names, by name; auto is none.
std::optional<std::optional<Encoding>> EncodingNamed(std::string_view name) {
  const struct {
    std::string_view name;
    std::optional<Encoding> encoding;
  } kNames[] = {{"auto", std::nullopt},           {"gbk", Encoding::kGbk},
                {"gb18030", Encoding::kGbk},      {"utf-8", Encoding::kUtf8},
                {"utf-16le", Encoding::kUtf16Le}, {"utf-16be", Encoding::kUtf16Be}};
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& known : kNames) {
    if (lower == known.name) return known.encoding;
  }
  return std::nullopt;
}

int Usage(const std::string& problem) {
  PrintLine(stderr, {kProgram, ": ", problem});
  PrintLine(stderr, {"Try 'quorvella-split --help' for more information."});
  return 2;
}

// Output that cannot be written (a full disk, a closed pipe) must not pass for success.
int OutputFailed() {
  const int error = errno;
  PrintLine(stderr, {kProgram, ": cannot write to standard output: ", std::strerror(error)});
  return 1;
}

// The text before the number and after it of the out-of-memory report, made while there is
// memory, so that the report itself needs none.
std::string out_of_memory_before;
std::string out_of_memory_after;

}  // namespace

int RunSplitCommand(int argc, char** argv) {
  static const option kOptions[] = {{"open", no_argument, nullptr, 'o'},
                                    {"encoding", required_argument, nullptr, 'e'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'v'},
                                    {nullptr, 0, nullptr, 0}};
  bool open_folder = false;
  std::optional<Encoding> encoding;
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
                     "' (auto, gbk, gb18030, utf-8, utf-16le or utf-16be)");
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
  if (argc - optind != 2) return Usage("expected BOOK and COUNT");

  const std::optional<Text> typed = ArgumentText(argv[optind]);
  const std::optional<Text> book = typed ? AbsolutePath(*typed) : std::nullopt;
  // A book kept relative (its folder nested too deep to be named whole) has its folder printed
  // in full all the same.
  const bool kept_relative = book && !book->empty() && !IsAbsolutePath(*book);
  CommandLineWindow window(book.value_or(Text()), ArgumentText(argv[optind + 1]).value_or(Text()),
                           open_folder, encoding,
                           kept_relative ? CurrentFolder().value_or(Text()) : Text());
  if (!book) {
    // A name that cannot be written in the book's code page names no file the job can read.
    window.InfoBox(kUnreadableBookMessage, 0, kErrorTitle);
    return 1;
  }
  SplitBook(window);
  if (window.output_failed()) return OutputFailed();
  return window.reported() ? 1 : 0;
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
