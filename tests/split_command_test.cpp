#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/split_command.h"
#include "split/encodings/part_header.h"
#include "test_support.h"
#include "version.h"

namespace quorvella {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

struct Outcome {
  int status;
  std::string out, err;
};

std::string Quote(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs quorvella-split in `directory` with `arguments` (shell-quoted here).
Outcome RunSplit(const std::filesystem::path& directory,
                 std::initializer_list<std::string> arguments,
                 const std::string& environment = "LC_ALL=C.UTF-8") {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
  std::string command = "cd ";
  command.append(Quote(directory.string())).append(" && ").append(environment).append(" ");
  command.append(Quote(QUORVELLA_SPLIT_PATH));
  for (const std::string& argument : arguments) command.append(" ").append(Quote(argument));
  const std::filesystem::path err = directory / ".stderr";
  command += " 2>" + Quote(err.string());
  Outcome run{};
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFileBytes(err);
  std::filesystem::remove(err);
  return run;
}

const std::string kNovel = "AAAA\r\nBBBBBBBB\r\nCCCC\r\nDDDDDD\r\n";

TEST(SplitCommandTest, SplitsARelativeBookAndPrintsItsFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "书");
  WriteFileBytes(dir.path() / "书" / "淺.txt", kNovel);
  const Outcome run = RunSplit(dir.path(), {"书/淺.txt", "３"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.path().string() + "/书/\n");
  EXPECT_EQ(run.err, "");
  const std::string header(kPartHeader.view());
  EXPECT_EQ(ReadFileBytes(dir.path() / "书" / "淺1.txt"), header + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir.path() / "书" / "淺2.txt"), header + "\r\nCCCC");
  EXPECT_EQ(ReadFileBytes(dir.path() / "书" / "淺３.txt"), "DDDDDD\r\n");
}

TEST(SplitCommandTest, ReportsProblemsOnStderrWithStatusOne) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  // UTF-32, which is no text the split understands.
  WriteFileBytes(dir.path() / "wide.txt", std::string("\xff\xfe\0\0"
                                                      "A\0\0\0\n\0\0\0",
                                                      12));
  struct Case {
    std::string book, count, message;
  } cases[] = {
      {"novel.txt", "0", "错误！ 请输入 1 到 10000 之间的分割份数！"},
      {"novel.txt", "-3", "错误！ 请输入 1 到 10000 之间的分割份数！"},
      {"missing.txt", "3",
       "错误！ 无法读取要分割的文件！\n" + (dir.path() / "missing.txt").string() + "（" +
           std::strerror(ENOENT) + "）"},
      {"wide.txt", "3", "错误！ 文件不是纯文本，无法分割！"},
      {"", "3", "错误！ 请选择要分割的文件！"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunSplit(dir.path(), {c.book, c.count});
    EXPECT_EQ(run.status, 1) << c.book << " " << c.count;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quorvella-split: " + c.message + "\n");
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"novel.txt", "wide.txt"}));
}

// A name may hold double quotes on this system: such a book is split by its own name, never
// the book named without them, and quotes are taken off only to name a book that is there.
TEST(SplitCommandTest, QuotesArePartOfANameThatHasThem) {
  TempDir dir;
  WriteFileBytes(dir.path() / "\"书.txt\"", kNovel);
  WriteFileBytes(dir.path() / "书.txt", "other\r\nbook\r\n");
  const Outcome quoted_name = RunSplit(dir.path(), {"\"书.txt\"", "2"});
  EXPECT_EQ(quoted_name.status, 0) << quoted_name.err;
  EXPECT_EQ(ReadFileBytes(dir.path() / "\"书.2.txt"), "CCCC\r\nDDDDDD\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "书2.txt"));

  const Outcome missing = RunSplit(dir.path(), {"\"没有.txt\"", "2"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("/\"没有.txt\"（"), std::string::npos) << missing.err;
}

// The parts' names reach the disk with their folder, flushed last: when the system says that
// failed, the parts are in place, and the user is told they may not be on the disk yet.
TEST(SplitCommandTest, AFailedFlushOfTheFolderIsNoSuccess) {
  const char* strace = "strace -f -qq -o /dev/null -e inject=fsync:error=EIO";
  if (std::system((std::string(strace) + " true 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "strace cannot inject errors here (not installed, or no ptrace)";
  }
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  // The leak checker of a sanitized build cannot work under a tracer.
  const Outcome run = RunSplit(dir.path(), {"novel.txt", "2"},
                               std::string("LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 ") + strace);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quorvella-split: 错误！ "
            "各份文件都已写好，但系统没能确认它们的文件名已存到磁盘上，断电后可能丢失：\n" +
                dir.path().string() + "/（读写出错）\n");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "novel2.txt"));
}

TEST(SplitCommandTest, ListsPartsThatCouldNotBeWritten) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  std::filesystem::create_directory(dir.path() / "novel1.txt");
  const Outcome run = RunSplit(dir.path(), {"novel.txt", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quorvella-split: 错误！ 以下文件写入失败：\n" + dir.path().string() +
                         "/novel1.txt（" + std::strerror(EISDIR) + "）\n");
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel2.txt"), "CCCC\r\nDDDDDD\r\n");
}

TEST(SplitCommandTest, WorksInTheCLocaleWithUtf8Names) {
  TempDir dir;
  WriteFileBytes(dir.path() / "淺.txt", kNovel);
  const Outcome run = RunSplit(dir.path(), {"淺.txt", "2"}, "LC_ALL=C");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "淺2.txt"));
}

TEST(SplitCommandTest, HandlesItsCommandLine) {
  TempDir dir;
  WriteFileBytes(dir.path() / "-novel.txt", kNovel);
  EXPECT_EQ(RunSplit(dir.path(), {"--", "-novel.txt", "2"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "-novel2.txt"));
  // A path pasted with the quotes a file manager's "copy as path" puts around it; one pair only.
  WriteFileBytes(dir.path() / "a book.txt", kNovel);
  const Outcome quoted =
      RunSplit(dir.path(), {"\"" + (dir.path() / "a book.txt").string() + "\"", "2"});
  EXPECT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "a book2.txt"));
  EXPECT_EQ(RunSplit(dir.path(), {"\"\"a book.txt\"\"", "2"}).status, 1);

  // A blank pasted after the closing quote goes with the quotes.
  const Outcome blank_after =
      RunSplit(dir.path(), {"\"" + (dir.path() / "-novel.txt").string() + "\" ", "3"});
  EXPECT_EQ(blank_after.status, 0) << blank_after.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "-novel3.txt"));

  const Outcome help = RunSplit(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("用法：quorvella-split [选项] 电子书 份数"), std::string::npos);
  EXPECT_NE(help.out.find("quorvella-split --chapters=10 三国演义.txt"), std::string::npos);
  EXPECT_NE(help.out.find("按份数分割时紧接正文，按规则分割时单独占一行"), std::string::npos);
  EXPECT_NE(help.out.find("用 auto 时，字节顺序标记说了算"), std::string::npos);
  // Every line fits 80 columns of a Chinese console, where a wide character and one of
  // ambiguous width (“ ” …) take two.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    size_t columns = 0;
    for (size_t at = 0; at < line.size();) {
      const auto lead = static_cast<unsigned char>(line[at]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      columns += length == 1 ? 1 : 2;
      at += length;
    }
    EXPECT_LE(columns, 80u) << line;
  }
  const Outcome version = RunSplit(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorvella-split (Quorvella) " QUORVELLA_VERSION "\n");
  for (auto arguments : {std::initializer_list<std::string>{"only-book.txt"},
                         std::initializer_list<std::string>{"--bogus", "a.txt", "2"},
                         std::initializer_list<std::string>{"--encoding=big6", "a.txt", "2"},
                         std::initializer_list<std::string>{"a.txt", "2", "extra"}}) {
    const Outcome wrong = RunSplit(dir.path(), arguments);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--help"), std::string::npos);
  }
}

// The book's encoding is found by itself, or chosen; a choice the book contradicts is refused
// before anything is written, naming the encoding.
TEST(SplitCommandTest, TakesTheBooksEncodingOrTheOneChosen) {
  TempDir dir;
  const std::string utf8 = "第一章\r\n一二三\r\n四五六\r\n";
  const std::string header = "本书使用<Quorvella>分割";
  WriteFileBytes(dir.path() / "utf8.txt", utf8);
  WriteFileBytes(dir.path() / "gbk.txt", kNovel);
  for (const std::string option : {"--encoding=auto", "--encoding=UTF-8", "--encoding=utf-8"}) {
    const Outcome run = RunSplit(dir.path(), {option, "utf8.txt", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir.path() / "utf81.txt"), header + "第一章\r\n一二三");
  }
  for (const std::string option : {"--encoding=gbk", "--encoding=gb18030"}) {
    EXPECT_EQ(RunSplit(dir.path(), {option, "gbk.txt", "3"}).status, 0);
    EXPECT_EQ(ReadFileBytes(dir.path() / "gbk1.txt"),
              std::string(kPartHeader.view()) + "AAAA\r\nBBBBBBBB");
  }
  std::filesystem::remove(dir.path() / "utf81.txt");
  std::filesystem::remove(dir.path() / "utf82.txt");
  const struct {
    std::string encoding, book, message;
  } refused[] = {
      {"utf-16le", "utf8.txt", "文件不是有效的 UTF-16LE 文本，无法按 UTF-16LE 分割！"},
      {"utf-8", "marked.txt",
       "文件开头的字节顺序标记表明它是 UTF-16BE 文本，与指定的 UTF-8 不符，无法分割！"},
  };
  WriteFileBytes(dir.path() / "marked.txt", std::string("\xFE\xFF\0a\0\n\0b", 8));
  for (const auto& c : refused) {
    const Outcome run = RunSplit(dir.path(), {"--encoding=" + c.encoding, c.book, "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvella-split: 错误！ " + c.message + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "utf81.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "marked1.txt"));
}

// A book of twelve chapters after a title line, in UTF-8.
std::string TwelveChapters() {
  std::string book = "书名\r\n";
  for (int chapter = 1; chapter <= 12; ++chapter) {
    book += "第" + std::to_string(chapter) + "章 标题\r\n正文正文\r\n";
  }
  return book;
}

TEST(SplitCommandTest, CutsByChaptersOrBySizeIntoNamesThatSort) {
  TempDir dir;
  const std::string book = TwelveChapters();
  const std::string header = "本书使用<Quorvella>分割";
  WriteFileBytes(dir.path() / "novel.txt", book);
  Outcome run = RunSplit(dir.path(), {"--chapters=1", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Names().size(), 13u);
  // The header is a line of its own, ended as the book's lines are.
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel01.txt"),
            header + "\r\n书名\r\n第1章 标题\r\n正文正文\r\n");
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel12.txt"), "第12章 标题\r\n正文正文\r\n");
  for (const std::string& name : dir.Names()) std::filesystem::remove(dir.path() / name);

  WriteFileBytes(dir.path() / "novel.txt", book);
  run = RunSplit(dir.path(), {"--size=100", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  // 8 + 12 chapters of 31 or 32 bytes: parts of at least 100 bytes, ending at line ends.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"novel.txt", "novel1.txt", "novel2.txt",
                                                   "novel3.txt", "novel4.txt"}));
  std::string joined;
  for (int i = 1; i <= 4; ++i) {
    const std::string part = ReadFileBytes(dir.path() / ("novel" + std::to_string(i) + ".txt"));
    joined += i < 4 ? part.substr(header.size() + 2) : part;
  }
  EXPECT_EQ(joined, book);
}

// Whole chapters of at most a size: 8 + 3 × 30 bytes, then three parts of 3 chapters (of 30 or
// 31 bytes) at 100; a chapter larger than the size is a part by itself, named in the preview
// and when written.
TEST(SplitCommandTest, CutsWholeChaptersOfAtMostASize) {
  TempDir dir;
  const std::string book = TwelveChapters();
  WriteFileBytes(dir.path() / "novel.txt", book);
  Outcome run = RunSplit(dir.path(), {"--size=100", "--whole-chapters", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(dir.Names(), (std::vector<std::string>{"novel.txt", "novel1.txt", "novel2.txt",
                                                   "novel3.txt", "novel4.txt"}));
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel2.txt"),
            "本书使用<Quorvella>分割\r\n第4章 标题\r\n正文正文\r\n第5章 标题\r\n正文正文\r\n"
            "第6章 标题\r\n正文正文\r\n");
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel4.txt").rfind("第10章 标题\r\n", 0), 0u);
  for (const std::string& name : dir.Names()) std::filesystem::remove(dir.path() / name);

  WriteFileBytes(dir.path() / "novel.txt", book);
  run = RunSplit(dir.path(), {"--preview", "--size=31", "--whole-chapters", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("份数：12"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("第1章 标题 有 38 字节，超过 31 字节，单独成为一份"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("第10章 标题 有"), std::string::npos) << run.out;  // 31 bytes fit
  run = RunSplit(dir.path(), {"--size=31", "--whole-chapters", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("第1章 标题 有 38 字节，超过 31 字节，单独成为一份"), std::string::npos)
      << run.err;
  EXPECT_EQ(dir.Names().size(), 13u);
}

// --to writes every part, its header too, in the encoding named; the preview says so and
// gives the parts' sizes in it.
TEST(SplitCommandTest, WritesThePartsInTheEncodingNamed) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", TwelveChapters());
  Outcome run = RunSplit(dir.path(), {"--preview", "--to=utf-16be", "--chapters=6", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("输出编码：UTF-16BE"), std::string::npos) << run.out;
  run = RunSplit(dir.path(), {"--to=utf-16be", "--chapters=6", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string second = ReadFileBytes(dir.path() / "novel2.txt");
  EXPECT_EQ(second,
            "\xFE\xFF" + testing::Utf16OfUtf8(
                             TwelveChapters().substr(TwelveChapters().find("第7章")), true));
}

// The preview says which files the split would replace, and which earlier parts of the same
// book it would leave beside the new ones (a split by size names its parts as a count does).
TEST(SplitCommandTest, ThePreviewSaysWhichFilesAreReplacedAndWhichRemain) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  for (const char* name : {"novel1.txt", "novel4.txt", "novel05.txt", "novelx.txt", "other1.txt"}) {
    WriteFileBytes(dir.path() / name, "earlier");
  }
  Outcome run = RunSplit(dir.path(), {"--preview", "novel.txt", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("会替换已有的 1 个文件：novel1.txt\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("之前分割出的 2 个文件会留下，不被替换：novel05.txt、novel4.txt\n"),
            std::string::npos)
      << run.out;
  run = RunSplit(dir.path(), {"--preview", "novel.txt", "5"});
  EXPECT_NE(run.out.find("会替换已有的 2 个文件：novel1.txt、novel4.txt\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("之前分割出的 1 个文件会留下，不被替换：novel05.txt\n"),
            std::string::npos);
}

// Options may stand after the book, as with GNU tools; a count such as "-3" is still the count
// as typed (and refused as one), and "--" ends the options.
TEST(SplitCommandTest, OptionsMayFollowTheBook) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", TwelveChapters());
  Outcome run = RunSplit(dir.path(), {"novel.txt", "--chapters=6"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "novel2.txt"));
  run = RunSplit(dir.path(), {"novel.txt", "3", "--encoding", "utf-8"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "novel3.txt"));
  run = RunSplit(dir.path(), {"novel.txt", "-3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("请输入 1 到 10000 之间的分割份数"), std::string::npos) << run.err;
  WriteFileBytes(dir.path() / "--odd.txt", kNovel);
  run = RunSplit(dir.path(), {"--", "--odd.txt", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "--odd2.txt"));
}

// Many books in one command, one after another: a line for each as it ends, then the summary.
// A book that fails midway (its parts' names are too long for the folder, which is found only
// once it is cut by chapters) leaves no part and no temporary file, and the others are split
// whole.
TEST(SplitCommandTest, ManyBooksAreSplitOneAfterAnother) {
  TempDir dir;
  const std::string long_name = std::string(250, 'x') + ".txt";  // parts "…01.txt": 256 bytes
  for (const std::string& name : {std::string("a.txt"), long_name, std::string("c.txt")}) {
    WriteFileBytes(dir.path() / name, TwelveChapters());
  }
  Outcome run = RunSplit(dir.path(), {"--chapters=1", "a.txt", long_name, "c.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "a.txt：12 份\nc.txt：12 份\n共 3 本：成功 2 本，失败 1 本\n");
  EXPECT_EQ(run.err.rfind(long_name + "：失败，以下文件无法创建，没有写入任何文件：", 0), 0u)
      << run.err;
  std::vector<std::string> names = dir.Names();
  EXPECT_EQ(names.size(), 3u + 24u);
  for (const std::string& name : names) {
    EXPECT_TRUE(name == long_name || name.starts_with("a") || name.starts_with("c")) << name;
  }
  // A usage error writes nothing; a count after a rule is one.
  run = RunSplit(dir.path(), {"--chapters=1", "a.txt", "3"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("用 --size、--chapters 或 --parts 时不能再给份数"), std::string::npos);
}

// --out-dir puts the parts in a folder of the user's (made, with its parents), named from the
// book's name; two books whose parts would share names there are refused, naming both, before
// anything is written. A folder given for a book is split book by book, less the parts of an
// earlier split.
TEST(SplitCommandTest, PartsGoIntoTheFolderAskedForAndFoldersAreSplitBookByBook) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "books" / "more");
  WriteFileBytes(dir.path() / "books" / "三国.txt", TwelveChapters());
  WriteFileBytes(dir.path() / "books" / "more" / "红楼.txt", TwelveChapters());
  WriteFileBytes(dir.path() / "books" / "more" / "三国.txt", TwelveChapters());
  Outcome run = RunSplit(
      dir.path(), {"--parts=2", "--out-dir=out/new", "books/三国.txt", "books/more/红楼.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "books/三国.txt：2 份\nbooks/more/红楼.txt：2 份\n共 2 本：成功 2 本，失败 0 本\n");
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "out" / "new")) {
    out.push_back(entry.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"三国1.txt", "三国2.txt", "红楼1.txt", "红楼2.txt"}));
  EXPECT_EQ(ReadFileBytes(dir.path() / "out" / "new" / "三国2.txt").find("第"), 0u);

  run = RunSplit(dir.path(),
                 {"--parts=2", "--out-dir=out/other", "books/三国.txt", "books/more/三国.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("books/三国.txt 和 books/more/三国.txt 的各份在输出文件夹里同名"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "other"));

  // The folder: its earlier parts (named as a book's, or beginning with the header) are left.
  WriteFileBytes(dir.path() / "books" / "三国1.txt", "earlier part");
  WriteFileBytes(dir.path() / "books" / "旧.txt", "本书使用<Quorvella>分割\r\nold");
  WriteFileBytes(dir.path() / "books" / "说明.md", "not a book");
  run = RunSplit(dir.path(), {"--chapters=6", "books"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "跳过 2 个文件：它们是之前分割出的部分，或无法识别的文件名\n"
            "books/三国.txt：2 份\n共 1 本：成功 1 本，失败 0 本\n");
  EXPECT_EQ(ReadFileBytes(dir.path() / "books" / "三国1.txt").find("本书使用"), 0u);
}

// A heading rule of the user's own: every line it is found in is a heading, in sequence or not,
// and the preview says which rule it followed.
TEST(SplitCommandTest, AHeadingRuleOfTheUsersOwnTakesThePlaceOfTheAutomaticChoice) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", TwelveChapters());
  Outcome run =
      RunSplit(dir.path(), {"--preview", "--heading=^第(1|9|5)章", "--chapters=1", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("标题规则：^第(1|9|5)章（找到它的行都是标题）"), std::string::npos)
      << run.out;
  run = RunSplit(dir.path(), {"--heading=^第(1|9|5)章", "--chapters=1", "novel.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"novel.txt", "novel1.txt", "novel2.txt", "novel3.txt"}));
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel3.txt").rfind("第9章 标题\r\n", 0), 0u);
}

TEST(SplitCommandTest, RefusesRulesItCannotFollow) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", TwelveChapters());
  WriteFileBytes(dir.path() / "plain.txt", "没有标题\r\n只有正文\r\n");
  std::string lines;
  for (int i = 0; i < 10001; ++i) lines += "A\n";
  WriteFileBytes(dir.path() / "lines.txt", lines);
  WriteFileBytes(dir.path() / "letters.txt", "书名\r\n" + std::string(50, 'a') + "\r\n正文\r\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } refused[] = {
      {{"--size=0", "novel.txt"}, 2, "无效的大小“0”"},
      {{"--size=-5", "novel.txt"}, 2, "无效的大小“-5”"},
      {{"--size=1.5M", "novel.txt"}, 2, "无效的大小“1.5M”"},
      {{"--size=2X", "novel.txt"}, 2, "无效的大小“2X”"},
      {{"--chapters=0", "novel.txt"}, 2, "无效的章数“0”"},
      {{"--chapters=x", "novel.txt"}, 2, "无效的章数“x”"},
      {{"--size=2M", "--chapters=3", "novel.txt"}, 2, "--size、--chapters 和 --parts 只能给一个"},
      {{"--size=2M", "novel.txt", "3"}, 2, "用 --size、--chapters 或 --parts 时不能再给份数"},
      {{"--chapters=2"}, 2, "缺少电子书"},
      {{"--encoding=big6", "novel.txt", "2"}, 2, "未知的编码“big6”"},
      {{"--chapters=1", "plain.txt"}, 1, "请改用 --size 或份数分割"},
      {{"--preview", "--chapters=1", "plain.txt"}, 1, "请改用 --size 或份数分割"},
      {{"--size=1", "lines.txt"}, 1, "按此方式分割会超过 10000 份，无法分割！"},
      {{"--heading=第(.章", "--chapters=1", "novel.txt"},
       2,
       "无效的标题规则“第(.章”：第 5 个字符处，圆括号 ( ) 不成对"},
      {{"--heading=第[", "--chapters=1", "novel.txt"}, 2, "第 3 个字符处，方括号 [ ] 不成对"},
      {{"--heading=", "--chapters=1", "novel.txt"}, 2, "第 1 个字符处，规则为空"},
      {{"--heading=^第", "novel.txt", "2"}, 2, "--heading 要和 --chapters 或 --size"},
      {{"--heading=^第", "--size=2M", "novel.txt"}, 2, "--heading 要和 --chapters 或 --size"},
      {{"--whole-chapters", "novel.txt", "2"}, 2, "--whole-chapters 要和 --size 一起用"},
      {{"--to=latin1", "novel.txt", "2"}, 2, "未知的输出编码“latin1”（可用 utf-8、utf-8-bom"},
      {{"--to=big5", "novel.txt", "2"}, 1, "（novel1.txt）的“书”（U+4E66）无法用 Big5 表示"},
      {{"--whole-chapters", "--chapters=2", "novel.txt"}, 2, "--whole-chapters 要和 --size"},
      {{"--heading=^卷", "--chapters=1", "novel.txt"}, 1, "标题规则在书中没有找到任何一行"},
      {{"--heading=(a+)+b", "--chapters=1", "letters.txt"},
       1,
       "标题规则太复杂，无法判断第 2 行是不是标题，没有写入任何文件。"},
  };
  for (const auto& c : refused) {
    Outcome run{};
    switch (c.arguments.size()) {
      case 1:
        run = RunSplit(dir.path(), {c.arguments[0]});
        break;
      case 2:
        run = RunSplit(dir.path(), {c.arguments[0], c.arguments[1]});
        break;
      default:
        run = RunSplit(dir.path(), {c.arguments[0], c.arguments[1], c.arguments[2]});
        break;
    }
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"letters.txt", "lines.txt", "novel.txt", "plain.txt"}));
}

// The preview lists the parts a run then writes: their names, the bytes of the book each holds
// and the size of its file; and it writes nothing.
TEST(SplitCommandTest, ThePreviewShowsWhatARunThenWrites) {
  TempDir dir;
  // UTF-16LE with a mark, its headings given as UTF-8 here and turned into UTF-16 below.
  std::string utf8 = "序章\n楔子的正文\n第一卷 上\n\n";
  for (int chapter = 1; chapter <= 7; ++chapter) {
    utf8 += "第" + std::to_string(chapter) + "章\n正文\n";
  }
  const std::string book = "\xFF\xFE" + testing::Utf16OfUtf8(utf8, false);
  WriteFileBytes(dir.path() / "novel.txt", book);
  const Outcome preview = RunSplit(dir.path(), {"--preview", "--chapters=3", "novel.txt"});
  ASSERT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"novel.txt"});
  EXPECT_EQ(preview.out.substr(0, preview.out.find("\n", preview.out.find("份数："))),
            "编码：UTF-16LE，带字节顺序标记（由字节顺序标记判断）\n"
            "换行：LF\n卷：1 个，各随后面的一章：第一卷 上\n份数：3");
  EXPECT_NE(preview.out.find("  序章 至 第2章\n"), std::string::npos) << preview.out;
  ASSERT_EQ(RunSplit(dir.path(), {"--chapters=3", "novel.txt"}).status, 0);
  // Each part's line: its name, "bytes FROM-TO", the file's size.
  std::istringstream lines(preview.out);
  std::string line;
  int parts = 0;
  while (std::getline(lines, line)) {
    if (!line.starts_with("novel")) continue;
    ++parts;
    std::istringstream fields(line);
    std::string name, bytes_word, range, size;
    fields >> name >> bytes_word >> range >> size;
    const size_t dash = range.find('-');
    const size_t from = std::stoul(range.substr(0, dash));
    const size_t to = std::stoul(range.substr(dash + 1));
    const std::string written = ReadFileBytes(dir.path() / name);
    EXPECT_EQ(written.size(), std::stoul(size)) << name;
    EXPECT_TRUE(written.ends_with(book.substr(from, to - from))) << name;
  }
  EXPECT_EQ(parts, 3);
}

// By chapters, the preview says what it did not cut at: a table of contents, and lines that
// begin like headings; a first line longer than is shown ends in "…".
TEST(SplitCommandTest, ThePreviewSaysWhatTheChapterRuleDecided) {
  TempDir dir;
  const std::string paragraph =
      "　　话说天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚汉分争，又并入于"
      "汉。";
  const std::string book = "目录\n第一回 甲\n第二回 乙\n第三回 丙\n\n第一回 甲\n" + paragraph +
                           "\n第二回 乙\n" + paragraph + "\n第三回 丙\n" + paragraph +
                           "\n　　第二回中说过的事，这里不再重提了，诸位看官自然都还记得。\n";
  WriteFileBytes(dir.path() / "novel.txt", book);
  const Outcome chapters = RunSplit(dir.path(), {"--preview", "--chapters=1", "novel.txt"});
  ASSERT_EQ(chapters.status, 0) << chapters.err;
  EXPECT_NE(chapters.out.find("目录：第 2–4 行（3 个标题），不切\n"
                              "像标题而没有切开的行：1 行（1 行是句子）\n"
                              "  第 12 行是句子：第二回中说过的事，"),
            std::string::npos)
      << chapters.out;
  EXPECT_NE(chapters.out.find("novel1.txt  字节 0-"), std::string::npos) << chapters.out;
  EXPECT_NE(chapters.out.find("第一回 甲 至 第一回 甲\n"), std::string::npos) << chapters.out;

  // A book of nothing but headings begins a "table of contents" every few lines: the first 20
  // are listed, the rest counted.
  std::string same;
  for (int line = 0; line < 300; ++line) same += "第一章\n";
  WriteFileBytes(dir.path() / "same.txt", same);
  const Outcome tables = RunSplit(dir.path(), {"--preview", "--chapters=1", "same.txt"});
  ASSERT_EQ(tables.status, 0) << tables.err;
  size_t listed = 0;
  for (size_t at = tables.out.find("\n目录："); at != std::string::npos;
       at = tables.out.find("\n目录：", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(listed, 20u) << tables.out;
  EXPECT_NE(tables.out.find("  另有 "), std::string::npos) << tables.out;
  EXPECT_NE(tables.out.find(" 个目录，不切\n"), std::string::npos);

  // A number the chapters skip is named in the book's own kind of heading.
  WriteFileBytes(dir.path() / "gap.txt", "第一回 甲\n" + paragraph + "\n第二回 乙\n" + paragraph +
                                             "\n第五回 戊\n" + paragraph + "\n");
  const Outcome gap = RunSplit(dir.path(), {"--preview", "--chapters=1", "gap.txt"});
  ASSERT_EQ(gap.status, 0) << gap.err;
  EXPECT_NE(gap.out.find("\n序号有缺：第3回至第4回 缺\n份数：3\n"), std::string::npos) << gap.out;

  // Chapters numbered without 第 are said to be so.
  std::string loose = "书名\n";
  for (int chapter = 1; chapter <= 3; ++chapter) {
    loose += std::to_string(chapter) + "、标题\n" + paragraph + "\n" + paragraph + "\n" +
             paragraph + "\n" + paragraph + "\n";
  }
  WriteFileBytes(dir.path() / "loose.txt", loose);
  const Outcome numbered = RunSplit(dir.path(), {"--preview", "--chapters=1", "loose.txt"});
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  EXPECT_NE(numbered.out.find(
                "\n书中没有“第…章”式的标题：按连续编号的行切开，共 3 章，第一章是“1、标题”\n"
                "份数：3\n"),
            std::string::npos)
      << numbered.out;

  WriteFileBytes(dir.path() / "long.txt", "短行\n" + paragraph + "\n" + paragraph + "\n");
  const Outcome count = RunSplit(dir.path(), {"--preview", "long.txt", "2"});
  ASSERT_EQ(count.status, 0) << count.err;
  // The first line of the second part: its first 40 characters, blanks before them left out,
  // then "…".
  EXPECT_NE(
      count.out.find(
          "  话说天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚汉分争，…\n"),
      std::string::npos)
      << count.out;
}

TEST(SplitCommandTest, OpensTheFolderOnlyWhenAsked) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  // A stand-in for xdg-open that records what it was asked to open.
  std::filesystem::create_directory(dir.path() / "bin");
  const std::filesystem::path opener = dir.path() / "bin" / "xdg-open";
  WriteFileBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string path =
      "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin LC_ALL=C.UTF-8";
  const std::filesystem::path opened = dir.path() / "bin" / "opened";

  EXPECT_EQ(RunSplit(dir.path(), {"novel.txt", "2"}, path).status, 0);
  EXPECT_EQ(RunSplit(dir.path(), {"--open", "novel.txt", "2"}, path).status, 0);
  for (int wait = 0; wait < 100 && !std::filesystem::exists(opened); ++wait) usleep(20000);
  EXPECT_EQ(ReadFileBytes(opened), dir.path().string() + "/\n");
}

TEST(SplitCommandTest, NamesUnknownOptionsAndEscapesWhatTheLocaleCannotShow) {
  TempDir dir;
  for (const auto& [option, named] :
       {std::pair<std::string, std::string>{"-xy", "-x"}, {"--bogus=3", "--bogus=3"}}) {
    const Outcome run = RunSplit(dir.path(), {option, "a.txt", "2"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "quorvella-split: 未知的选项 " + named);
  }
  // 淺 is not in Latin-1: in a Latin-1 locale its bytes are escaped, the rest stays readable.
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  std::filesystem::create_directory(dir.path() / "novel1.txt");
  const Outcome run = RunSplit(dir.path(), {"novel.txt", "2"}, "LC_ALL=C.UTF-8");
  ASSERT_EQ(run.status, 1);
  if (std::system("locale -a 2>/dev/null | grep -qix 'en_US.iso88591'") == 0) {
    const Outcome latin = RunSplit(dir.path(), {"novel.txt", "2"}, "LC_ALL=en_US.ISO-8859-1");
    EXPECT_EQ(latin.status, 1);
    EXPECT_NE(latin.err.find("quorvella-split: \\xB4\\xED\\xCE\\xF3"), std::string::npos)
        << latin.err;
    EXPECT_NE(latin.err.find(dir.path().string() + "/novel1.txt"), std::string::npos);
  }
}

TEST(SplitCommandTest, AFailedWriteToStandardOutputIsAnError) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  for (auto arguments : {std::initializer_list<std::string>{"novel.txt", "2"},
                         std::initializer_list<std::string>{"--version"}}) {
    std::string command = "cd ";
    command.append(Quote(dir.path().string())).append(" && ").append(Quote(QUORVELLA_SPLIT_PATH));
    for (const std::string& argument : arguments) command.append(" ").append(Quote(argument));
    const int status = std::system((command + " >/dev/full 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
  }
}

TEST(SplitCommandTest, ListsEveryFailedPartOnStderr) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  for (int i = 1; i <= 25; ++i) {
    std::filesystem::create_directory(dir.path() / ("novel" + std::to_string(i) + ".txt"));
  }
  const Outcome run = RunSplit(dir.path(), {"novel.txt", "25"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(dir.path().string() + "/novel25.txt（" + std::strerror(EISDIR) + "）\n"),
            std::string::npos);
  EXPECT_EQ(run.err.find("……"), std::string::npos);
}

// Starts quorvella-split on `book` with COUNT `count` under a limit of `resource` (none when
// `most` is 0), its output thrown away; gives its process.
pid_t StartSplit(const std::filesystem::path& book, const char* count, rlim_t most, int resource) {
  const pid_t child = fork();
  if (child == 0) {
    if (most != 0) {
      const rlimit limit{most, most};
      setrlimit(resource, &limit);
    }
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(QUORVELLA_SPLIT_PATH, "quorvella-split", book.c_str(), count, nullptr);
    _exit(127);
  }
  return child;
}

// Runs quorvella-split on `book` with COUNT `count` under a limit of `resource` (none when
// `most` is 0); gives its wait status and its peak memory in KiB.
std::pair<int, long> RunMeasured(const std::filesystem::path& book, const char* count,
                                 rlim_t most = 0, int resource = RLIMIT_AS) {
  // A child's peak counts what this process held when it forked: the heap that earlier tests
  // freed is given back first.
  malloc_trim(0);
  const pid_t child = StartSplit(book, count, most, resource);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {status, usage.ru_maxrss};
}

// Whatever memory or threads cannot be had, the tool ends with its own message, never an
// abort.
// Whether the tool under test was built with the sanitizers, whose memory is not the tool's.
bool Sanitized() {
#ifdef QUORVELLA_SANITIZED
  return true;
#else
  return false;
#endif
}

TEST(SplitCommandTest, ScarceMemoryEndsInTheOutOfMemoryStatusNeverAnAbort) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
  TempDir dir;
  std::string book;
  while (book.size() < (8 << 20)) book += kNovel;
  WriteFileBytes(dir.path() / "small.txt", book.substr(0, 1 << 20));
  WriteFileBytes(dir.path() / "large.txt", book);
  for (const char* name : {"small.txt", "large.txt"}) {
    for (rlim_t limit : {rlim_t{9} << 20, rlim_t{12} << 20, rlim_t{24} << 20}) {
      const auto [status, peak] = RunMeasured(dir.path() / name, "3", limit);
      EXPECT_TRUE(WIFEXITED(status))
          << name << " limit " << limit << " signal " << WTERMSIG(status);
      if (WIFEXITED(status)) {
        EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 255)
            << name << " limit " << limit << " status " << WEXITSTATUS(status);
      }
    }
  }
}

// Parts are held open until the whole book is checked, as many as the process may open; the rest
// are made under names of their own.
TEST(SplitCommandTest, MorePartsThanOpenFilesAreAllWritten) {
  TempDir dir;
  std::string book;
  while (book.size() < (1 << 20)) book += kNovel;
  WriteFileBytes(dir.path() / "novel.txt", book);
  const auto [status, peak] = RunMeasured(dir.path() / "novel.txt", "1000", 100, RLIMIT_NOFILE);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Names().size(), 1001u);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "novel1000.txt"));
}

// The padding after the text is looked at through small reads, never mapped in, and a file
// that says it is empty is read to its end all the same.
TEST(SplitCommandTest, MemoryStaysSmallWhateverFollowsTheText) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers' own memory would be measured";
  TempDir dir;
  const std::filesystem::path padded = dir.path() / "padded.txt";
  std::string text;
  while (text.size() < (100 << 20)) text += kNovel;
  WriteFileBytes(padded, text);
  const size_t text_size = text.size();
  std::string().swap(text);  // a child's peak counts what this process held when it forked
  std::filesystem::resize_file(padded, text_size + (std::uintmax_t{1} << 30));  // sparse NULs
  const auto [status, peak] = RunMeasured(padded, "2");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(peak, 64 << 10) << "KiB";
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "padded2.txt") +
                std::filesystem::file_size(dir.path() / "padded1.txt") - kPartHeader.size() + 2,
            text_size);
}

TEST(SplitCommandTest, AFileThatReportsNoSizeIsReadToItsEnd) {
  TempDir dir;
  std::filesystem::create_symlink("/proc/self/status", dir.path() / "status.txt");
  const Outcome run = RunSplit(dir.path(), {"status.txt", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFileBytes(dir.path() / "status1.txt").find("Name:"), std::string::npos);
}

// A file of the system's own that reports no size and holds 0 bytes is not text: it is read a
// piece at a time only up to its first 0 byte, never whole.
TEST(SplitCommandTest, AFileThatReportsNoSizeEndsAtItsFirstZeroByte) {
  TempDir dir;
  std::filesystem::create_symlink("/proc/self/pagemap", dir.path() / "pagemap.txt");
  const Outcome run = RunSplit(dir.path(), {"pagemap.txt", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvella-split: 错误！ 文件不是纯文本，无法分割！\n");
  if (Sanitized()) return;
  const auto [status, peak] = RunMeasured(dir.path() / "pagemap.txt", "3");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_LT(peak, 64 << 10) << "KiB";
}

// Control bytes typed into a count never reach the terminal as they are.
TEST(SplitCommandTest, ControlBytesInMessagesAreShownEscaped) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  const Outcome run = RunSplit(dir.path(), {"novel.txt", "3\x1b[2J/"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvella-split: 错误！ 以下文件无法创建，没有写入任何文件：\n" +
                         dir.path().string() +
                         "/novel3\\x1B[2J/.txt（文件名中含有不能使用的字符）\n");
}

// No part is lost to the limits the process runs under: past the file size limit a part fails
// with its reason instead of the process ending, and a low limit of open files still writes
// every part, however large.
TEST(SplitCommandTest, ResourceLimitsFailPartsWithTheirReasonOrNotAtAll) {
  TempDir dir;
  std::string book;
  while (book.size() < 4096) book += kNovel;
  WriteFileBytes(dir.path() / "novel.txt", book);
  const Outcome limited = RunSplit(dir.path(), {"novel.txt", "2"}, "ulimit -f 1 && LC_ALL=C.UTF-8");
  EXPECT_EQ(limited.status, 1);
  const std::string reason = std::string("（") + std::strerror(EFBIG) + "）\n";
  EXPECT_EQ(limited.err, "quorvella-split: 错误！ 以下文件写入失败：\n" + dir.path().string() +
                             "/novel1.txt" + reason + dir.path().string() + "/novel2.txt" + reason);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"novel.txt"});

  // Parts longer than a chunk, more of them than files may be open.
  std::string large;
  while (large.size() < (180 << 20)) large += kNovel;
  WriteFileBytes(dir.path() / "large.txt", large);
  std::string().swap(large);
  const Outcome few_files =
      RunSplit(dir.path(), {"large.txt", "20"}, "ulimit -n 16 && LC_ALL=C.UTF-8");
  EXPECT_EQ(few_files.status, 0) << few_files.err;
  EXPECT_EQ(dir.Names().size(), 22u);
}

// However low the limit of open files, every part is written, down to the least the program
// needs (its three standard files, the book and one part); below that it refuses before
// writing anything, naming the limit.
TEST(SplitCommandTest, TheLeastLimitOfOpenFilesWritesEveryPart) {
  if (Sanitized()) {
    // UndefinedBehaviorSanitizer checks memory through a pipe of its own, which such a limit
    // leaves no room for: it then reports every virtual call as one on no object.
    GTEST_SKIP() << "the sanitizers need open files of their own";
  }
  TempDir dir;
  std::string book;
  while (book.size() < (1 << 20)) book += kNovel;
  WriteFileBytes(dir.path() / "novel.txt", book);
  // Started with its standard files alone open (a shell would hold more).
  const std::filesystem::path err = dir.path() / ".stderr";
  const auto run_with_limit = [&](rlim_t most) {
    const pid_t child = fork();
    if (child == 0) {
      const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
      const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(error, STDERR_FILENO);
      close_range(3, ~0U, 0);  // what the test runner left open
      const rlimit limit{most, most};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(QUORVELLA_SPLIT_PATH, "quorvella-split", (dir.path() / "novel.txt").c_str(), "3000",
            nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome run{};
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFileBytes(err);
    std::filesystem::remove(err);
    return run;
  };
  const Outcome least = run_with_limit(5);
  EXPECT_EQ(least.status, 0) << least.err.substr(0, 300);
  EXPECT_EQ(dir.Names().size(), 3001u);
  for (const std::string& name : dir.Names()) {
    if (name != "novel.txt") std::filesystem::remove(dir.path() / name);
  }
  const Outcome below = run_with_limit(4);
  EXPECT_EQ(below.status, 1);
  EXPECT_EQ(
      below.err,
      "quorvella-split: 错误！ 系统允许同时打开的文件数（上限 4）已经用完，无法写入分割的文件！\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"novel.txt"});
}

// Runs a copy of quorvella-split with `arguments` as a user without rights where the test
// takes them away (the superuser is not bound by permissions; a copy, since the build may lie
// where only its owner can reach, such as root's home); gives its wait status and stderr.
std::pair<int, std::string> RunWithoutRights(const std::vector<std::string>& arguments) {
  constexpr uid_t kNobody = 65534;
  TempDir program_dir;
  const std::filesystem::path program = program_dir.path() / "quorvella-split";
  std::filesystem::copy_file(QUORVELLA_SPLIT_PATH, program);
  EXPECT_EQ(chmod(program_dir.path().c_str(), 0755), 0);
  EXPECT_EQ(chmod(program.c_str(), 0755), 0);
  const std::filesystem::path err =
      std::filesystem::temp_directory_path() / ("quorvella-err-" + std::to_string(getpid()));
  std::vector<char*> argv = {const_cast<char*>("quorvella-split")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, STDERR_FILENO);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::string printed = ReadFileBytes(err);
  std::filesystem::remove(err);
  return {status, printed};
}

// Parts in a folder the user may not write to are each listed with the reason.
TEST(SplitCommandTest, AFolderWithoutWritePermissionListsEveryPartWithItsReason) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  ASSERT_EQ(chmod((dir.path() / "novel.txt").c_str(), 0444), 0);
  const auto [status, printed] = RunWithoutRights({(dir.path() / "novel.txt").string(), "2"});
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << printed;
  const std::string name = dir.path().string() + "/novel";
  EXPECT_EQ(printed, "quorvella-split: 错误！ 以下文件写入失败：\n" + name +
                         "1.txt（没有写入权限）\n" + name + "2.txt（没有写入权限）\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"novel.txt"});
}

// An output folder that cannot be made (its parent is not the user's to write) refuses the book
// before anything is written, saying where and why.
TEST(SplitCommandTest, AnOutputFolderThatCannotBeMadeWritesNothing) {
  TempDir dir;
  WriteFileBytes(dir.path() / "novel.txt", kNovel);
  std::filesystem::create_directory(dir.path() / "closed");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir.path() / "novel.txt").c_str(), 0444), 0);
  ASSERT_EQ(chmod((dir.path() / "closed").c_str(), 0555), 0);
  const auto [status, printed] =
      RunWithoutRights({"--parts=2", "--out-dir=" + (dir.path() / "closed" / "new").string(),
                        (dir.path() / "novel.txt").string()});
  ASSERT_EQ(chmod((dir.path() / "closed").c_str(), 0700), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << printed;
  EXPECT_EQ(printed, "quorvella-split: 错误！ 无法创建要写入的文件夹：\n" +
                         (dir.path() / "closed" / "new").string() + "/（没有写入权限）\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "closed" / "new"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"closed", "novel.txt"}));
}

std::vector<std::string> TemporaryFiles(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.Names()) {
    if (name.rfind(".quorvella-", 0) == 0) names.push_back(name);
  }
  return names;
}

// Waits until a temporary file that was not in the folder before shows up; false if none does.
bool TemporaryFileAppears(const TempDir& dir, const std::vector<std::string>& before) {
  for (int poll = 0; poll < 200000; ++poll) {
    if (TemporaryFiles(dir).size() > before.size()) return true;
  }
  return false;
}

// A split told to end removes its temporary files; one killed outright leaves them, and the
// next split in that folder removes them, since the run that made them has ended.
TEST(SplitCommandTest, NoTemporaryFileOutlivesASplitThatWasStopped) {
  TempDir dir;
  std::string book;
  while (book.size() < (160 << 20)) book += kNovel;
  WriteFileBytes(dir.path() / "novel.txt", book);
  std::string().swap(book);
  for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(number);
    const std::vector<std::string> before = TemporaryFiles(dir);
    // With few files open, named temporary files hold most parts.
    const pid_t child = StartSplit(dir.path() / "novel.txt", "60", 24, RLIMIT_NOFILE);
    const bool appeared = TemporaryFileAppears(dir, before);
    kill(child, number);
    int status = 0;
    waitpid(child, &status, 0);
    if (!appeared) GTEST_SKIP() << "the split ended before a temporary file could be seen";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), number);
    if (number != SIGKILL) {
      EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
    } else {
      EXPECT_NE(TemporaryFiles(dir), std::vector<std::string>{});
    }
  }
  const Outcome next = RunSplit(dir.path(), {"novel.txt", "2"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
}

// A book in a folder nested deeper than the longest path the system takes is found from the
// current folder, and its folder is printed in full.
TEST(SplitCommandTest, ABookNestedDeeperThanTheLongestPathSplits) {
  TempDir dir;
  const std::string level(200, 'd');
  std::vector<int> folders{open(dir.path().c_str(), O_DIRECTORY | O_RDONLY)};
  std::string expected_folder = dir.path().string() + "/";
  while (expected_folder.size() <= PATH_MAX) {
    ASSERT_EQ(mkdirat(folders.back(), level.c_str(), 0700), 0);
    folders.push_back(openat(folders.back(), level.c_str(), O_DIRECTORY | O_RDONLY));
    ASSERT_GE(folders.back(), 0);
    expected_folder += level + "/";
  }
  const int deepest = folders.back();
  const int book = openat(deepest, "novel.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(write(book, kNovel.data(), kNovel.size()), static_cast<ssize_t>(kNovel.size()));
  close(book);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (fchdir(deepest) != 0) _exit(126);
    dup2(out[1], STDOUT_FILENO);
    execl(QUORVELLA_SPLIT_PATH, "quorvella-split", "novel.txt", "3", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, got);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(printed, expected_folder + "\n");

  for (const char* name : {"novel.txt", "novel1.txt", "novel2.txt", "novel3.txt"}) {
    EXPECT_EQ(unlinkat(deepest, name, 0), 0) << name;
  }
  for (size_t i = folders.size() - 1; i > 0; --i) {
    close(folders[i]);
    unlinkat(folders[i - 1], level.c_str(), AT_REMOVEDIR);
  }
  close(folders[0]);
}

TEST(SplitCommandDeathTest, RunningOutOfMemoryEndsWithStatus255) {
  EXPECT_EXIT(ExitOnOutOfMemory(123456), ::testing::ExitedWithCode(255),
              "运行时出错! 分配 123456 字节内存失败!");
}

}  // namespace
}  // namespace quorvella
