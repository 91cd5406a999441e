#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "split/cuts/rule_amounts.h"  // SizeNamed, ChaptersNamed: --size and --chapters
#include "split/cuts/rule_plan.h"
#include "split/encodings/book_encoding.h"
#include "split/encodings/output_encoding.h"

namespace quorvella {

// The encoding --encoding names, letters in any case: auto (none: the book decides), gbk or
// gb18030, utf-8, utf-16le, utf-16be; nothing for any other name.
std::optional<std::optional<Encoding>> EncodingNamed(std::string_view name);

// A split as the command line asks for it.
struct SplitOptions {
  bool open_folder = false;
  bool preview = false;
  std::optional<Encoding> encoding;  // nothing: the book decides
  std::optional<OutputEncoding> to;  // nothing: the book's own
  // --size (with --whole-chapters or not) or --chapters, with --heading's rule
  std::optional<CutRule> rule;
  std::vector<const char*> books;  // as typed: books, or folders of books
  const char* count = nullptr;     // as typed (COUNT or --parts), without a rule
  const char* out_dir = nullptr;   // --out-dir as typed: where the parts go
  // The cut is an option (a rule or --parts), not BOOK COUNT: the books may be many, and
  // folders of books.
  bool cut_by_option = false;
};

// A command line that asks for no split: for help, for the version, or one that is wrong
// (`problem`, as the terminal shows it).
struct OptionsEnd {
  enum class Kind { kHelp, kVersion, kUsage };
  Kind kind = Kind::kUsage;
  std::string problem;
};

// Reads the command line: BOOK COUNT, or one or more books (or folders of them) with a rule
// or --parts. Options may stand anywhere (book.txt --chapters=100); an operand such as the
// count "-3" is no option and reaches the job as typed.
std::variant<SplitOptions, OptionsEnd> ReadOptions(int argc, char** argv);

}  // namespace quorvella
