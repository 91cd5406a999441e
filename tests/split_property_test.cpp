#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "split/cuts/rule_plan.h"
#include "split/cuts/split_tuning.h"
#include "split/encodings/part_header.h"
#include "split/job/split_job.h"
#include "split_run.h"
#include "test_support.h"
#include "values/code_page.h"
#include "values/files.h"

namespace quorvella {
namespace {

using testing::ReadFileBytes;
using testing::SplitRun;
using testing::T;
using testing::TempDir;

// A random book of GBK characters: ASCII, two-byte characters (second bytes 0x40 to 0xFE,
// backslashes and bytes above 0x80 among them) and line ends, "\r\n" or, in some books, "\n".
// Some books have long lines of two-byte characters only, all of whose bytes are 0x80 and
// above, as in books of Chinese text without punctuation. It begins with a character Big5
// lacks (81 80): random characters are no language, and a few of them may read as Big5's
// common ones as well as GBK's.
std::string RandomBook(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  const bool bare_line_feeds = percent(random) < 20;
  const bool long_two_byte_lines = percent(random) < 30;
  const int line_end_percent =
      long_two_byte_lines ? 1 : std::uniform_int_distribution<int>(1, 30)(random);
  const int two_byte_below = long_two_byte_lines ? 100 : 75;
  const size_t size = std::uniform_int_distribution<size_t>(0, 3000)(random);
  std::string book = "\x81\x80";
  while (book.size() < size) {
    const int kind = percent(random);
    if (kind < line_end_percent) {
      book += bare_line_feeds ? "\n" : "\r\n";
    } else if (kind < two_byte_below) {
      book.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x81, 0xFE)(random)));
      int trail =
          std::uniform_int_distribution<int>(long_two_byte_lines ? 0x80 : 0x40, 0xFE)(random);
      if (trail == 0x7F) trail = 0x5C;
      book.push_back(static_cast<char>(trail));
    } else {
      book.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7E)(random)));
    }
  }
  return book;
}

// The encodings a book can come in, as the test writes them itself.
enum class Form {
  kGbk,
  kUtf8,
  kUtf8Marked,
  kUtf16Le,
  kUtf16LeMarked,
  kUtf16Be,
  kUtf16BeMarked,
  kBig5
};

// 本書使用<Quorvella>分割 in Big5, written by hand.
const std::string kBig5Header = "\xa5\xbb\xae\xd1\xa8\xcf\xa5\xce<Quorvella>\xa4\xc0\xb3\xce";

// A random book of Big5's frequent characters (A440 to C67E, many of them with a second byte
// that is "\\", "@", "|" or "{"), ASCII and line ends, "\r\n" or, in some books, "\n". It
// begins with 許功蓋 (B3 5C A5 5C BB 5C), and half its characters are common ones: its own bytes
// tell it Big5.
std::string RandomBig5Book(std::mt19937& random) {
  static const std::string kCommon =
      Big5FromUtf8("的一是不了人我他這個們中來上大為說時要就").value();
  std::uniform_int_distribution<int> percent(0, 99);
  const std::string line_end = percent(random) < 20 ? "\n" : "\r\n";
  const int line_end_percent = std::uniform_int_distribution<int>(1, 30)(random);
  const size_t size = std::uniform_int_distribution<size_t>(0, 3000)(random);
  const char kAsciiSecondBytes[] = {'\\', '@', '|', '{'};
  std::string book = "\xb3\x5c\xa5\x5c\xbb\x5c" + line_end;
  while (book.size() < size) {
    const int kind = percent(random);
    if (kind < line_end_percent) {
      book += line_end;
    } else if (kind < 50) {
      const size_t common =
          std::uniform_int_distribution<size_t>(0, kCommon.size() / 2 - 1)(random);
      book += kCommon.substr(common * 2, 2);
    } else if (kind < 80) {
      const int lead = percent(random) < 60
                           ? std::uniform_int_distribution<int>(0xA4, 0xAF)(random)
                           : std::uniform_int_distribution<int>(0xA4, 0xC5)(random);
      int trail = std::uniform_int_distribution<int>(0, 156)(random);  // 40-7E, then A1-FE
      trail = trail < 63 ? 0x40 + trail : 0xA1 + (trail - 63);
      if (percent(random) < 30) trail = kAsciiSecondBytes[percent(random) % 4];
      book.push_back(static_cast<char>(lead));
      book.push_back(static_cast<char>(trail));
    } else {
      book.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7E)(random)));
    }
  }
  return book;
}

std::string Encode(const std::u32string& text, Form form) {
  const bool big_endian = form == Form::kUtf16Be || form == Form::kUtf16BeMarked;
  if (form != Form::kUtf8 && form != Form::kUtf8Marked) return testing::Utf16Of(text, big_endian);
  std::string out;
  for (const char32_t c : text) out += testing::Utf8OfCharacter(c);
  return out;
}

std::string Mark(Form form) {
  switch (form) {
    case Form::kUtf8Marked:
      return "\xEF\xBB\xBF";
    case Form::kUtf16LeMarked:
      return "\xFF\xFE";
    case Form::kUtf16BeMarked:
      return "\xFE\xFF";
    default:
      return "";
  }
}

// A random book of Unicode text: ASCII, Chinese, Latin and Greek letters (two bytes in UTF-8),
// characters beyond U+FFFF (four bytes in UTF-8, two units in UTF-16) and line ends, "\r\n" or
// in some books "\n"; some books have long lines of Chinese only. Each begins with a line that
// lets its encoding be told without a mark.
std::u32string RandomUnicodeText(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  const bool bare_line_feeds = percent(random) < 20;
  const bool long_lines = percent(random) < 30;
  const int line_end_percent = long_lines ? 1 : std::uniform_int_distribution<int>(1, 30)(random);
  const size_t size = std::uniform_int_distribution<size_t>(0, 1500)(random);
  const std::u32string line_end = bare_line_feeds ? U"\n" : U"\r\n";
  std::u32string text = U"第1章" + line_end;
  while (text.size() < size) {
    const int kind = percent(random);
    if (kind < line_end_percent) {
      text += line_end;
    } else if (long_lines || kind < 70) {
      text += static_cast<char32_t>(std::uniform_int_distribution<int>(0x4E00, 0x9FA5)(random));
    } else if (kind < 85) {
      text += static_cast<char32_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(random));
    } else if (kind < 95) {
      text += static_cast<char32_t>(std::uniform_int_distribution<int>(0xA0, 0x3FF)(random));
    } else {
      text += static_cast<char32_t>(std::uniform_int_distribution<int>(0x20000, 0x2A6D6)(random));
    }
  }
  return text;
}

// The sizes that make small books take each path that large ones take: a start too short to
// tell the form or the line ends makes the copying look at the rest.
struct Paths {
  const char* name;
  SplitTuning tuning;
  int rounds;
};

const Paths kPaths[] = {
    {"AsBuilt", {}, 400},
    {"SeveralWriters",
     {.start_peek = 7,
      .bytes_per_writer = 1,
      .files_per_writer = 1,
      .rule_block = 256,
      .rule_first_look = 16},
     200},
    {"PartsCopiedWhileTheirEndIsLookedFor",
     {.start_peek = 64,
      .bytes_per_writer = 1,
      .files_per_writer = 1,
      .chunk_bytes = 255,
      .buffer_bytes = 63,
      .report_step = 128,
      .rule_block = 30,
      .rule_first_look = 6},
     200},
    {"BytesCopiedByTheSystem",
     {.chunk_bytes = 512, .least_system_copy = 64, .report_step = 64},
     200},
};

const Form kForms[] = {Form::kGbk,           Form::kUtf8,    Form::kUtf8Marked,    Form::kUtf16Le,
                       Form::kUtf16LeMarked, Form::kUtf16Be, Form::kUtf16BeMarked, Form::kBig5};

const char* FormName(Form form) {
  static const char* const kNames[] = {"Gbk",           "Utf8",    "Utf8Marked",    "Utf16Le",
                                       "Utf16LeMarked", "Utf16Be", "Utf16BeMarked", "Big5"};
  return kNames[static_cast<int>(form)];
}

// How GoogleTest shows the parameters, in the tests' names among others.
void PrintTo(const Paths& paths, std::ostream* out) {
  *out << paths.name;
}
void PrintTo(Form form, std::ostream* out) {
  *out << FormName(form);
}

class SplitPropertyTest : public ::testing::TestWithParam<std::tuple<Paths, Form>> {};

// Whatever the book, its encoding and the count, the parts without their marks and headers,
// with the one line break left out between the last two put back, give the book's text byte
// for byte; every part after the first is cut at a line break of the book's encoding.
TEST_P(SplitPropertyTest, PartsGiveBackTheBookByteForByte) {
  const auto [paths, form] = GetParam();
  const std::u32string kHeaderText = U"本书使用<Quorvella>分割";
  const std::string mark = Mark(form);
  const bool code_page = form == Form::kGbk || form == Form::kBig5;
  const std::string header = mark + (form == Form::kGbk    ? std::string(kPartHeader.view())
                                     : form == Form::kBig5 ? kBig5Header
                                                           : Encode(kHeaderText, form));
  const std::string crlf = code_page ? "\r\n" : Encode(U"\r\n", form);
  const std::string lf = code_page ? "\n" : Encode(U"\n", form);
  std::mt19937 random(1211);
  // The GBK books take the code page's own search, the most intricate; the others fewer rounds.
  const int rounds = form == Form::kGbk ? paths.rounds : paths.rounds / 4;
  for (int round = 0; round < rounds; ++round) {
    TempDir dir;
    const std::string text = form == Form::kGbk    ? RandomBook(random)
                             : form == Form::kBig5 ? RandomBig5Book(random)
                                                   : Encode(RandomUnicodeText(random), form);
    const std::string book = mark + text;
    const int count = round % 5 == 0 ? std::uniform_int_distribution<int>(1, 400)(random)
                                     : std::uniform_int_distribution<int>(1, 40)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", count " + std::to_string(count));
    SplitRun run(dir.Write("book.txt", book), T(std::to_string(count)));
    run.request.tuning = paths.tuning;
    RunSplit(run);
    ASSERT_TRUE(run.message().empty());

    std::string joined;
    for (int i = 1; i < count; ++i) {
      const std::string part = ReadFileBytes(dir.path() / ("book" + std::to_string(i) + ".txt"));
      ASSERT_EQ(part.substr(0, header.size()), header) << "part " << i;
      const std::string content = part.substr(header.size());
      if (i > 1 && !content.empty()) {
        ASSERT_TRUE(content.starts_with(crlf) || content.starts_with(lf))
            << "part " << i << " is not cut at a line end";
      }
      joined += content;
    }
    std::string last = ReadFileBytes(dir.path() / ("book" + std::to_string(count) + ".txt"));
    if (count == 1) {
      ASSERT_EQ(last, header + text);
      continue;
    }
    ASSERT_EQ(last.substr(0, mark.size()), mark);
    last.erase(0, mark.size());
    ASSERT_EQ(dir.Names().size(), static_cast<size_t>(count) + 1);
    ASSERT_LE(joined.size() + last.size(), text.size());
    ASSERT_EQ(text.substr(0, joined.size()), joined);
    ASSERT_EQ(text.substr(text.size() - last.size()), last);
    const std::string dropped =
        text.substr(joined.size(), text.size() - joined.size() - last.size());
    if (dropped.empty()) {
      EXPECT_TRUE(last.empty());  // the book ran out before the last part
    } else {
      EXPECT_TRUE(dropped == crlf || (dropped == lf && text.find(crlf) == std::string::npos))
          << "left out: " << dropped.size() << " bytes";
    }
    CloseAllFiles();
  }
}

// A random book of chapters: headings (some after a volume line and a blank line), false
// friends, blank lines and text lines of the random kinds above.
std::u32string RandomChapteredText(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  const std::u32string line_end = percent(random) < 20 ? U"\n" : U"\r\n";
  const std::u32string kFalseFriends[] = {U"第三部分的内容", U"到第六回合时", U"第一节课"};
  std::u32string text = U"书名" + line_end;
  const int lines = std::uniform_int_distribution<int>(0, 120)(random);
  for (int line = 0, chapter = 1; line < lines; ++line) {
    const int kind = percent(random);
    if (kind < 12) {
      if (kind < 3) text += U"第一卷 卷名" + line_end + line_end;
      text += U"第";
      for (char c : std::to_string(chapter++)) text += static_cast<char32_t>(c);
      text += U"章 标题" + line_end;
    } else if (kind < 16) {
      text += kFalseFriends[kind % 3] + line_end;
    } else if (kind < 22) {
      text += line_end;
    } else {
      const int length = std::uniform_int_distribution<int>(0, 60)(random);
      for (int i = 0; i < length; ++i) {
        text +=
            percent(random) < 70
                ? static_cast<char32_t>(std::uniform_int_distribution<int>(0x4E00, 0x9FA5)(random))
                : static_cast<char32_t>(std::uniform_int_distribution<int>(0x21, 0x7E)(random));
      }
      text += line_end;
    }
  }
  if (percent(random) < 50) text.resize(text.size() - line_end.size());  // no final line end
  return text;
}

Encoding EncodingOf(Form form) {
  switch (form) {
    case Form::kGbk:
      return Encoding::kGbk;
    case Form::kUtf8:
    case Form::kUtf8Marked:
      return Encoding::kUtf8;
    case Form::kUtf16Le:
    case Form::kUtf16LeMarked:
      return Encoding::kUtf16Le;
    case Form::kUtf16Be:
    case Form::kUtf16BeMarked:
      return Encoding::kUtf16Be;
    case Form::kBig5:
      break;
  }
  return Encoding::kBig5;
}

// Where each chapter of `text` begins (its part would, cut a chapter to a part), the first at
// the text's start, and the text's end.
std::vector<int32_t> ChapterBounds(const std::string& text, Encoding encoding) {
  std::vector<int32_t> bounds;
  CutByRule(SharedBytes::Copy(text), encoding, {CutRule::Kind::kChapters, 1},
            [&bounds](const RulePart& part) { bounds.push_back(part.from); });
  bounds.push_back(static_cast<int32_t>(text.size()));
  return bounds;
}

// Parts of whole chapters packed in order: each begins at a chapter, holds at most the size
// unless it is one chapter alone, and the next chapter would not have fitted in it.
void ExpectWholeChaptersPacked(const std::vector<std::string>& contents,
                               const std::vector<int32_t>& bounds, int64_t size) {
  int32_t from = 0;
  for (size_t i = 0; i < contents.size(); ++i) {
    const auto to = static_cast<int32_t>(from + contents[i].size());
    const auto first = std::find(bounds.begin(), bounds.end(), from);
    const auto end = std::find(bounds.begin(), bounds.end(), to);
    ASSERT_TRUE(first != bounds.end() && end != bounds.end())
        << "part " << i + 1 << " is not whole chapters";
    if (static_cast<int64_t>(contents[i].size()) > size) {
      EXPECT_EQ(end - first, 1) << "part " << i + 1 << " is over the size with more chapters";
    }
    if (i + 1 < contents.size()) {
      EXPECT_GT(*(end + 1) - from, size) << "part " << i + 1 << " had room for the next chapter";
    }
    from = to;
  }
}

// Cut by size, by chapters or by whole chapters, every byte of the book is in a part: the
// parts without their marks and headers join to the book's text; every part but the last ends
// with a line break, by size holds at least the size, and by whole chapters is packed so. The
// header is a line of its own, ended as the book's first line is.
TEST_P(SplitPropertyTest, PartsByARuleJoinToTheBookByteForByte) {
  const auto [paths, form] = GetParam();
  if (form == Form::kBig5) {
    // The random chapters are any Chinese characters, most of which Big5 lacks; Big5 books by
    // a rule are tested in split_encodings_test.cpp.
    GTEST_SKIP() << "Big5 cannot hold the random chapters";
  }
  const std::string mark = Mark(form);
  const std::string header = mark + (form == Form::kGbk ? std::string(kPartHeader.view())
                                                        : Encode(U"本书使用<Quorvella>分割", form));
  const std::string lf = form == Form::kGbk ? "\n" : Encode(U"\n", form);
  std::mt19937 random(2112);
  for (int round = 0; round < paths.rounds / 4; ++round) {
    const std::u32string characters = RandomChapteredText(random);
    std::string text;
    if (form == Form::kGbk) {
      text = std::string(FromUtf8(Encode(characters, Form::kUtf8)).value().view());
    } else {
      text = Encode(characters, form);
    }
    const bool by_size = round % 2 == 0;
    const int64_t amount = by_size ? std::uniform_int_distribution<int64_t>(1, 400)(random)
                                   : std::uniform_int_distribution<int64_t>(1, 5)(random);
    const std::u32string first_break = characters.starts_with(U"书名\r\n") ? U"\r\n" : U"\n";
    const std::string header_line = header + (form == Form::kGbk ? Encode(first_break, Form::kUtf8)
                                                                 : Encode(first_break, form));
    const bool has_heading = characters.find(U"章 标题") != std::u32string::npos;
    // The contents of the parts `rule` cuts the book into, checked to join to it.
    const auto cut_by = [&](const CutRule& rule) {
      SCOPED_TRACE("round " + std::to_string(round) + ", rule " +
                   std::to_string(static_cast<int>(rule.kind)) + " of " +
                   std::to_string(rule.amount));
      TempDir dir;
      SplitRun run(dir.Write("book.txt", mark + text), T(""));
      run.request.cut = rule;
      run.request.tuning = paths.tuning;
      RunSplit(run);
      std::vector<std::string> contents;
      if (rule.ByChapters() && !has_heading) {
        EXPECT_FALSE(run.message().empty());  // refused: no chapter
        EXPECT_EQ(dir.Names().size(), 1u);
        return contents;
      }
      EXPECT_TRUE(run.message().empty()) << run.message().str();
      const size_t count = dir.Names().size() - 1;
      const size_t width = std::to_string(count).size();
      std::string joined;
      for (size_t i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, width - number.size(), '0');
        const std::string part = ReadFileBytes(dir.path() / ("book" + number + ".txt"));
        const std::string prefix = i < count ? header_line : mark;
        EXPECT_EQ(part.substr(0, prefix.size()), prefix) << "part " << i;
        const std::string content = part.substr(std::min(prefix.size(), part.size()));
        if (i < count) {
          EXPECT_TRUE(content.ends_with(lf)) << "part " << i << " does not end a line";
          if (rule.kind == CutRule::Kind::kSize) {
            EXPECT_GE(static_cast<int64_t>(content.size()), rule.amount);
          }
        }
        joined += content;
        contents.push_back(content);
      }
      EXPECT_EQ(joined, text);
      CloseAllFiles();
      return contents;
    };
    if (by_size) {
      cut_by({CutRule::Kind::kSize, amount});
      // The same size, of whole chapters.
      const std::vector<std::string> contents = cut_by({CutRule::Kind::kWholeChapters, amount});
      if (!contents.empty()) {
        SCOPED_TRACE("round " + std::to_string(round) + ", whole chapters of " +
                     std::to_string(amount));
        ExpectWholeChaptersPacked(contents, ChapterBounds(text, EncodingOf(form)), amount);
      }
    } else {
      const size_t count = cut_by({CutRule::Kind::kChapters, amount}).size();
      // Every heading is found, wherever the reads of the text fall: a part begins at every
      // amount-th one, with its volume line.
      size_t headings = 0;
      for (size_t at = characters.find(U"章 标题"); at != std::u32string::npos;
           at = characters.find(U"章 标题", at + 1)) {
        ++headings;
      }
      const size_t per_part = static_cast<size_t>(amount);
      EXPECT_EQ(count, (headings + per_part - 1) / per_part) << "round " << round;
    }
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

// Past the book's first MiB, where chapters are handed over as the book is read, the planning
// thread copies a chunk of what waits for the writers after each block it reads: here, with no
// writer thread besides it and a queue it may empty, parts are copied both on the way and
// after the plan. The parts still join to the book.
TEST(SplitPlanningThreadTest, CopiesThePartsWaitingForTheWriters) {
  TempDir dir;
  const std::string filler = std::string(100, 'x') + "\r\n";
  std::string book = "Title\r\n";
  for (int chapter = 1; chapter <= 300; ++chapter) {
    book += "Chapter " + std::to_string(chapter) + "\r\n";
    for (int line = 0; line < 50; ++line) book += filler;
  }
  ASSERT_GT(book.size(), size_t{1} << 20);
  SplitRun run(dir.Write("book.txt", book), T(""));
  run.request.cut = CutRule{CutRule::Kind::kChapters, 1};
  run.request.tuning = {.bytes_per_writer = std::numeric_limits<int64_t>::max(),
                        .files_per_writer = std::numeric_limits<size_t>::max(),
                        .parts_queued_at_once = 1,
                        .chunks_left_to_writers = 0};
  RunSplit(run);
  ASSERT_TRUE(run.message().empty()) << run.message().str();
  ASSERT_EQ(dir.Names().size(), 301u);
  const std::string header_line = std::string(kPartHeader.view()) + "\r\n";
  std::string joined;
  for (int i = 1; i <= 300; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, 3 - number.size(), '0');
    std::string part = ReadFileBytes(dir.path() / ("book" + number + ".txt"));
    if (i < 300) {
      ASSERT_EQ(part.substr(0, header_line.size()), header_line) << "part " << i;
      part.erase(0, header_line.size());
    }
    joined += part;
  }
  EXPECT_EQ(joined, book);
  CloseAllFiles();
}

INSTANTIATE_TEST_SUITE_P(Paths, SplitPropertyTest,
                         ::testing::Combine(::testing::ValuesIn(kPaths),
                                            ::testing::ValuesIn(kForms)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  FormName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace quorvella
