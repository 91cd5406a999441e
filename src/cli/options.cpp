/*
 * Reads the command line into SplitOptions, or into an end that asks for a usage message, help or
 * the version. ReadOptions first reorders argv through OptionsFirst so that options come before
 * operands. It then walks the options with getopt_long, checking each value as it comes and
 * rejecting a second cut option. Options that depend on others (--whole-chapters, --heading) are
 * checked after the loop, and the operands are then taken either as the classic book and count or,
 * with a cut option, as books. Every problem returns at once as a usage end carrying its message,
 * ready for the terminal.
 */
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "cli/system.h"
#include "cli/terminal.h"
#include "split/chapters/heading_pattern.h"
#include "split/encodings/codec.h"
#include "values/code_page.h"
#include "values/files.h"

namespace quorvella {
namespace {

OptionsEnd Wrong(std::string problem) {
  return {OptionsEnd::Kind::kUsage, std::move(problem)};
}

}  // namespace

// Three outcomes: no value for an unknown name, an empty encoding for "auto" in any letter case,
// otherwise the codec's encoding. Only "auto" is compared in lower case; other names go to
// Codec::Named as typed.
std::optional<std::optional<Encoding>> EncodingNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "auto") return std::optional<Encoding>();
  if (const std::optional<Encoding> named = Codec::Named(name)) return named;
  return std::nullopt;
}

// `argv` with the options first, in their order, then the operands, in theirs: options may
// follow the book (book.txt --chapters=100), as with GNU tools. An option is an argument that
// begins with "--" (a long option's value given apart goes with it) or "-" and a letter; "--"
// ends them. So a count such as "-3" stays an operand wherever it stands.
std::vector<char*> OptionsFirst(int argc, char** argv, const option* options) {
  std::vector<char*> first{argv[0]};
  std::vector<char*> operands;
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // "--" alone is not a long option: it is the end marker handled below.
    const bool long_option = argument.size() > 2 && argument.starts_with("--");
    // A letter must follow the dash, so "-3" is not a short option and stays an operand.
    const bool short_option = argument.size() > 1 && argument[0] == '-' &&
                              std::isalpha(static_cast<unsigned char>(argument[1]));
    if (ended || !(long_option || short_option || argument == "--")) {
      operands.push_back(argv[i]);
      continue;
    }
    if (argument == "--") {
      ended = true;
      continue;
    }
    first.push_back(argv[i]);
    // Only a long option written without "=" may take the next argument as its value: "--chapters
    // 100 a.txt" keeps "--chapters" and "100" together ahead of the operands.
    if (!long_option || argument.find('=') != std::string_view::npos) continue;
    for (const option* known = options; known->name; ++known) {
      if (argument.substr(2) == known->name && known->has_arg == required_argument &&
          i + 1 < argc) {
        first.push_back(argv[++i]);
        break;
      }
    }
  }
  // Static, so the pointer handed back stays valid after this function returns, and writable,
  // because argv holds char*.
  static char end_of_options[] = "--";
  // The "--" placed between options and operands makes getopt stop there, so an operand that looks
  // like an option is never read as one.
  first.push_back(end_of_options);
  first.insert(first.end(), operands.begin(), operands.end());
  // argv's closing null; the caller's argc leaves it out.
  first.push_back(nullptr);
  return first;
}

std::variant<SplitOptions, OptionsEnd> ReadOptions(int argc, char** argv) {
  static const option kOptions[] = {{"open", no_argument, nullptr, 'o'},
                                    {"encoding", required_argument, nullptr, 'e'},
                                    {"size", required_argument, nullptr, 's'},
                                    {"chapters", required_argument, nullptr, 'c'},
                                    {"preview", no_argument, nullptr, 'p'},
                                    {"heading", required_argument, nullptr, 'r'},
                                    {"whole-chapters", no_argument, nullptr, 'w'},
                                    {"to", required_argument, nullptr, 't'},
                                    {"parts", required_argument, nullptr, 'n'},
                                    {"out-dir", required_argument, nullptr, 'd'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'v'},
                                    {nullptr, 0, nullptr, 0}};
  std::vector<char*> ordered = OptionsFirst(argc, argv, kOptions);
  // argc counts the reordered arguments without the closing null.
  argc = static_cast<int>(ordered.size()) - 1;
  argv = ordered.data();
  SplitOptions options;
  std::optional<CutRule>& rule = options.rule;
  HeadingPattern headings;
  bool whole_chapters = false;
  // Resetting optind to 1 makes getopt start from the first argument of this array; opterr 0 keeps
  // getopt from printing its own messages, since every problem is worded below.
  optind = 1;
  opterr = 0;
  // "+": options stop at the first operand (all come first now), so a COUNT such as "-3"
  // reaches the job as typed; ":" tells a missing value from an unknown option.
  for (int option; (option = getopt_long(argc, argv, "+:", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'o':
        options.open_folder = true;
        break;
      case 'e':
        // The outer optional says whether the name was known, the inner one whether a fixed
        // encoding was named rather than "auto".
        if (const std::optional<std::optional<Encoding>> named = EncodingNamed(optarg)) {
          options.encoding = *named;
          break;
        }
        return Wrong(Said("未知的编码“") + ForTerminal(ArgumentText(optarg).value_or(Text())) +
                     Said("”（可用 auto、gbk、gb18030、big5、cp950、utf-8、utf-16le 或 "
                          "utf-16be）"));
      case 'n':
        if (rule || options.count) return Wrong(Said("--size、--chapters 和 --parts 只能给一个"));
        // A parts count is read as a chapter count and capped: "10000" passes, "10001" does not.
        if (const std::optional<int64_t> count = ChaptersNamed(optarg); !count || *count > 10000) {
          return Wrong(Said("无效的份数“") + ForTerminal(ArgumentText(optarg).value_or(Text())) +
                       Said("”（1 到 10000 的整数）"));
        }
        // Kept as typed; RequestFor turns it into the job's count text.
        options.count = optarg;
        break;
      case 'd':
        options.out_dir = optarg;
        break;
      case 's':
      case 'c': {
        if (rule || options.count) return Wrong(Said("--size、--chapters 和 --parts 只能给一个"));
        const bool by_size = option == 's';
        const std::optional<int64_t> amount = by_size ? SizeNamed(optarg) : ChaptersNamed(optarg);
        if (!amount) {
          return Wrong(Said(by_size ? "无效的大小“" : "无效的章数“") +
                       ForTerminal(ArgumentText(optarg).value_or(Text())) +
                       Said(by_size ? "”（大于 0 的整数字节数，可带 K、M、G、KiB、MiB、GiB、KB、"
                                      "MB 或 GB）"
                                    : "”（大于 0 的整数）"));
        }
        // The amount is in bytes for --size and in chapters for --chapters; --whole-chapters may
        // still change the kind after the loop.
        rule = CutRule{by_size ? CutRule::Kind::kSize : CutRule::Kind::kChapters, *amount};
        break;
      }
      case 'p':
        options.preview = true;
        break;
      case 'w':
        // Applied after the loop, since --size may come later on the line.
        whole_chapters = true;
        break;
      case 't':
        if (const std::optional<OutputEncoding> to = OutputEncodingNamed(optarg)) {
          options.to = *to;
          break;
        }
        return Wrong(Said("未知的输出编码“") + ForTerminal(ArgumentText(optarg).value_or(Text())) +
                     Said("”（可用 utf-8、utf-8-bom、gbk、gb18030、big5、utf-16le 或 utf-16be）"));
      case 'r': {
        const std::optional<Text> typed = ArgumentText(optarg);
        const std::optional<std::string> utf8 = typed ? ToUtf8(*typed) : std::nullopt;
        PatternProblem problem;
        const std::optional<HeadingPattern> compiled =
            utf8 ? HeadingPattern::Compile(*utf8, &problem) : std::nullopt;
        // Text that does not convert to UTF-8 is reported at its first character.
        if (!compiled && !utf8) {
          return Wrong(Said("无效的标题规则“") + ForTerminal(typed.value_or(Text())) +
                       Said("”：第 1 个字符处，") + Said(kRuleNotText));
        }
        if (!compiled) return Wrong(Shown(PatternProblemMessage(*utf8, problem)));
        headings = *compiled;
        break;
      }
      case ':':
        // getopt has moved optind past the option, so argv[optind - 1] is the option that lacks
        // its value.
        return Wrong(Said("选项 ") + argv[optind - 1] + Said(" 需要一个值"));
      case 'h':
        return OptionsEnd{OptionsEnd::Kind::kHelp, {}};
      case 'v':
        return OptionsEnd{OptionsEnd::Kind::kVersion, {}};
      default:
        // A short option is named by its letter (it may stand in a group such as -xy), a
        // long one by the whole argument.
        return Wrong(optopt != 0 ? Said("未知的选项 -") + static_cast<char>(optopt)
                                 : Said("未知的选项 ") + argv[optind - 1]);
    }
  }
  if (whole_chapters) {
    // --whole-chapters only turns a size rule's kind into kWholeChapters; without --size it is
    // refused.
    if (!rule || rule->kind != CutRule::Kind::kSize) {
      return Wrong(Said("--whole-chapters 要和 --size 一起用"));
    }
    rule->kind = CutRule::Kind::kWholeChapters;
  }
  // A heading rule was typed, but no rule that cuts by chapters is there to take it.
  if (headings && (!rule || !rule->ByChapters())) {
    return Wrong(Said("--heading 要和 --chapters 或 --size --whole-chapters 一起用"));
  }
  // Without --heading, this gives the rule a default HeadingPattern.
  if (rule) rule->headings = headings;
  // getopt stops at the inserted "--" and skips it, so everything from optind on is an operand.
  const int operands = argc - optind;
  // With no cut option there must be exactly two operands, the book and then the count.
  if (!rule && !options.count) {
    // BOOK COUNT, as it always was.
    if (operands != 2) return Wrong(Said("需要电子书和份数"));
    options.books = {argv[optind]};
    options.count = argv[optind + 1];
    return options;
  }
  if (operands == 0) return Wrong(Said("缺少电子书"));
  // With a cut option every operand is a book.
  options.cut_by_option = true;
  for (int i = optind; i < argc; ++i) {
    // A count after a rule is a mistake, not a book named by digits, unless such a book is there.
    const char* operand = argv[i];
    // True for a non-empty operand made only of decimal digits: "12" is, "1a" and "" are not.
    const bool digits =
        *operand != '\0' && std::all_of(operand, operand + std::strlen(operand),
                                        [](char c) { return c >= '0' && c <= '9'; });
    const std::optional<Text> typed = ArgumentText(operand);
    // The first operand is exempt; a later all-digit one is refused unless a file of that name
    // exists: with --size 2M, "a.txt 3" fails unless "3" is there.
    if (i > optind && digits && !(typed && NameExists(*typed))) {
      return Wrong(Said("用 --size、--chapters 或 --parts 时不能再给份数"));
    }
    options.books.push_back(operand);
  }
  return options;
}

}  // namespace quorvella
