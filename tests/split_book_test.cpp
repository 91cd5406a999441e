#include "split/split_book.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "fake_window.h"
#include "split/messages.h"
#include "test_support.h"
#include "values/files.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

using testing::FakeWindow;
using testing::G;
using testing::ReadFileBytes;
using testing::T;
using testing::TempDir;

const std::string kHeader(kPartHeader.view());
// Line breaks at positions 5, 15, 21 and 29.
const std::string kNovel = "AAAA\r\nBBBBBBBB\r\nCCCC\r\nDDDDDD\r\n";

using Files = std::map<std::string, std::string>;  // UTF-8 name to bytes

class SplitBookTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllFiles(); }

  // Every file in the folder but the book, by name.
  Files Parts(const std::string& book_name = "novel.txt") const {
    Files parts;
    for (const std::string& name : dir_.Names()) {
      if (name != book_name) parts[name] = ReadFileBytes(dir_.path() / name);
    }
    return parts;
  }

  void RemoveParts() const {
    for (const auto& [name, bytes] : Parts()) std::filesystem::remove_all(dir_.path() / name);
  }

  Text Folder() const { return G(dir_.path().string() + "/"); }

  void ExpectSplitDone(const FakeWindow& window) const {
    EXPECT_TRUE(window.messages.empty());
    ASSERT_EQ(window.opened.size(), 1u);
    EXPECT_EQ(window.opened[0].first, 4);
    EXPECT_EQ(window.opened[0].second, Folder());
    EXPECT_EQ(window.book_box(), Folder());
  }

  void ExpectRefused(const FakeWindow& window, const Text& path, const Text& message) const {
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].first, message);
    EXPECT_EQ(window.messages[0].second, kErrorTitle);
    EXPECT_EQ(window.last_flags, 0);
    EXPECT_TRUE(window.opened.empty());
    EXPECT_EQ(window.path_writes, 0);
    EXPECT_EQ(window.book_box(), path);
  }

  TempDir dir_;
};

TEST_F(SplitBookTest, CutsTheExampleBookAtLineBreaksForEachCount) {
  const std::string h = kHeader;
  struct Case {
    const char* count;
    Files parts;
  } cases[] = {
      {"2", {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"}, {"novel2.txt", "CCCC\r\nDDDDDD\r\n"}}},
      {"3",
       {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"},
        {"novel2.txt", h + "\r\nCCCC"},
        {"novel3.txt", "DDDDDD\r\n"}}},
      {"4",
       {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"},
        {"novel2.txt", h},
        {"novel3.txt", h + "\r\nCCCC"},
        {"novel4.txt", "DDDDDD\r\n"}}},
      {"5",
       {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"},
        {"novel2.txt", h},
        {"novel3.txt", h + "\r\nCCCC"},
        {"novel4.txt", h + "\r\nDDDDDD"},
        {"novel5.txt", ""}}},
      {"1", {{"novel1.txt", h + kNovel}}},
      {" 3",
       {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"},
        {"novel2.txt", h + "\r\nCCCC"},
        {"novel 3.txt", "DDDDDD\r\n"}}},
      {"３",
       {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"},
        {"novel2.txt", h + "\r\nCCCC"},
        {"novel３.txt", "DDDDDD\r\n"}}},
      {"3abc",
       {{"novel1.txt", h + "AAAA\r\nBBBBBBBB"},
        {"novel2.txt", h + "\r\nCCCC"},
        {"novel3abc.txt", "DDDDDD\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    RemoveParts();
    FakeWindow window(dir_.Write("novel.txt", kNovel), G(c.count));
    SplitBook(window);
    ExpectSplitDone(window);
    EXPECT_EQ(Parts(), c.parts);
  }
}

TEST_F(SplitBookTest, NamesPartsFromThePathLessItsLastFourBytes) {
  FakeWindow dotted(dir_.Write("a.text", kNovel), T("2"));
  SplitBook(dotted);
  EXPECT_EQ(Parts("a.text"),
            (Files{{"a.1.txt", kHeader + "AAAA\r\nBBBBBBBB"}, {"a.2.txt", "CCCC\r\nDDDDDD\r\n"}}));
}

TEST_F(SplitBookTest, TwoByteFileNamesKeepTheirFolder) {
  // 淺 is 9C 5C: its second byte is a backslash, which must not be taken for a separator.
  FakeWindow window(dir_.Write("淺.txt", kNovel), T("2"));
  SplitBook(window);
  ExpectSplitDone(window);
  EXPECT_EQ(Parts("淺.txt"),
            (Files{{"淺1.txt", kHeader + "AAAA\r\nBBBBBBBB"}, {"淺2.txt", "CCCC\r\nDDDDDD\r\n"}}));
}

TEST_F(SplitBookTest, OverwritesExistingPartsAndLeavesTheBookAlone) {
  testing::WriteFileBytes(dir_.path() / "novel1.txt", std::string(500, 'x'));
  FakeWindow window(dir_.Write("novel.txt", kNovel), T("2"));
  SplitBook(window);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel1.txt"), kHeader + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel.txt"), kNovel);
}

TEST_F(SplitBookTest, AnEmptyPathIsReported) {
  FakeWindow window(Text(), T("3"));
  SplitBook(window);
  ExpectRefused(window, Text(), kNoBookMessage);
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(SplitBookTest, CountsOutsideOneTo10000AreReported) {
  const Text book = dir_.Write("novel.txt", kNovel);
  for (const char* count : {"0", "", "abc", "-3", "10001", "2147483648"}) {
    SCOPED_TRACE(count);
    FakeWindow window(book, G(count));
    SplitBook(window);
    ExpectRefused(window, book, kBadCountMessage);
    EXPECT_TRUE(Parts().empty());
  }
  FakeWindow most(book, T("10000"));
  SplitBook(most);
  ExpectSplitDone(most);
  EXPECT_EQ(Parts().size(), 10000u);
}

TEST_F(SplitBookTest, BooksThatCannotBeReadAreReported) {
  std::filesystem::create_directory(dir_.path() / "books");
  const std::filesystem::path big = dir_.path() / "big.txt";
  testing::WriteFileBytes(big, "");
  std::filesystem::resize_file(big, std::uintmax_t{1} << 31);
  const Text books = G((dir_.path() / "books").string() + "/");
  for (const Text& path : {dir_.TextPath("missing.txt"), books, G(big.string())}) {
    SCOPED_TRACE(path.str());
    FakeWindow window(path, T("3"));
    SplitBook(window);
    ExpectRefused(window, path, kUnreadableBookMessage);
  }
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"big.txt", "books"}));
}

TEST_F(SplitBookTest, ABookWithoutReadPermissionIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const Text book = dir_.Write("novel.txt", kNovel);
  ASSERT_EQ(chmod((dir_.path() / "novel.txt").c_str(), 0200), 0);
  FakeWindow window(book, T("3"));
  SplitBook(window);
  ExpectRefused(window, book, kUnreadableBookMessage);
}

TEST_F(SplitBookTest, ReadOnlyBooksSplitAndAreClosedAfterwards) {
  const Text book = dir_.Write("novel.txt", kNovel);
  ASSERT_EQ(chmod((dir_.path() / "novel.txt").c_str(), 0444), 0);
  const auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  const auto before = open_files();
  for (int run = 0; run < 3; ++run) {
    FakeWindow window(book, T("2"));
    SplitBook(window);
    ExpectSplitDone(window);
  }
  EXPECT_EQ(open_files(), before);
  EXPECT_EQ(Parts().size(), 2u);
}

TEST_F(SplitBookTest, BooksThatAreNotPlainTextAreReported) {
  const std::string refused[] = {
      std::string("\xff\xfe"
                  "A\0B\0",
                  6),  // UTF-16
      std::string("AB\0CD", 5),
      "AB\x1a"
      "CD\r\n",
      std::string("AB\x1a\0\x1a"
                  "C",
                  6),
      std::string("AB\xc4\0", 4),  // a first byte would be lost before the NUL
  };
  for (const std::string& bytes : refused) {
    const Text book = dir_.Write("novel.txt", bytes);
    FakeWindow window(book, T("2"));
    SplitBook(window);
    ExpectRefused(window, book, kNotPlainTextMessage);
    EXPECT_TRUE(Parts().empty());
  }
}

TEST_F(SplitBookTest, PaddingAfterTheTextIsLeftOutAndAFinalFirstByteKept) {
  struct Case {
    std::string bytes;
    Files parts;
  } cases[] = {
      {std::string("ABCD\r\nEF\r\n\x1a\x1a\0\0", 14),
       {{"novel1.txt", kHeader + "ABCD"}, {"novel2.txt", "EF\r\n"}}},
      {"AB\r\nCD\xc4", {{"novel1.txt", kHeader + "AB"}, {"novel2.txt", "CD\xc4"}}},
  };
  for (const Case& c : cases) {
    RemoveParts();
    FakeWindow window(dir_.Write("novel.txt", c.bytes), T("2"));
    SplitBook(window);
    ExpectSplitDone(window);
    EXPECT_EQ(Parts(), c.parts);
  }
}

TEST_F(SplitBookTest, APassThatFindsNoLineBreakTakesTheRestOfTheBook) {
  const std::string h = kHeader;
  struct Case {
    std::string book;
    const char* count;
    Files parts;
  } cases[] = {
      {"AAAA\r\nBBBB",
       "3",
       {{"novel1.txt", h + "AAAA"}, {"novel2.txt", h + "\r\nBBBB"}, {"novel3.txt", ""}}},
      {"ABCDEF", "3", {{"novel1.txt", h + "ABCDEF"}, {"novel2.txt", h}, {"novel3.txt", ""}}},
      {"ABCDEF", "1", {{"novel1.txt", h + "ABCDEF"}}},
      {"", "2", {{"novel1.txt", h}, {"novel2.txt", ""}}},
      // The last line break lies before the last pass's start.
      {"AB\r\nCDEFGHIJKL", "2", {{"novel1.txt", h + "AB\r\nCDEFGHIJKL"}, {"novel2.txt", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book + " / " + c.count);
    RemoveParts();
    FakeWindow window(dir_.Write("novel.txt", c.book), T(c.count));
    SplitBook(window);
    ExpectSplitDone(window);
    EXPECT_EQ(Parts(), c.parts);
  }
}

TEST_F(SplitBookTest, BooksWithBareLineFeedsAreCutAtThem) {
  const std::string h = kHeader;
  FakeWindow window(dir_.Write("novel.txt", "AAAA\nBBBBBBBB\nCCCC\nDDDDDD\n"), T("3"));
  SplitBook(window);
  ExpectSplitDone(window);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", h + "AAAA\nBBBBBBBB"},
                            {"novel2.txt", h + "\nCCCC"},
                            {"novel3.txt", "DDDDDD\n"}}));

  RemoveParts();
  // A single "\r\n" means the book has them: no cut at a bare "\n".
  FakeWindow mixed(dir_.Write("novel.txt", "AAAA\nBBBB\nCCCC\r\nDD"), T("2"));
  SplitBook(mixed);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", h + "AAAA\nBBBB\nCCCC"}, {"novel2.txt", "DD"}}));

  // Counting 1 keeps the final line feed.
  RemoveParts();
  FakeWindow one(dir_.Write("novel.txt", "AAAA\nBB\n"), T("1"));
  SplitBook(one);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", h + "AAAA\nBB\n"}}));
}

TEST_F(SplitBookTest, PartsThatCannotBeWrittenAreListedAndTheRestWritten) {
  const Text book = dir_.Write("novel.txt", kNovel);
  std::filesystem::create_directory(dir_.path() / "novel2.txt");
  FakeWindow window(book, T("3"));
  SplitBook(window);
  ExpectRefused(window, book,
                TextJoin({kWriteFailedMessage, T("\r\n"), dir_.TextPath("novel2.txt")}));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel1.txt"), kHeader + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel3.txt"), "DDDDDD\r\n");
}

TEST_F(SplitBookTest, APathWithoutAFolderOpensAndWritesTheEmptyFolder) {
  dir_.Write("novel.txt", kNovel);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  FakeWindow window(T("novel.txt"), T("2"));
  SplitBook(window);
  std::filesystem::current_path(previous);
  ASSERT_EQ(window.opened.size(), 1u);
  EXPECT_EQ(window.opened[0].second, Text());
  EXPECT_EQ(window.book_box(), Text());
  EXPECT_EQ(Parts().size(), 2u);
}

// Parts are written beside their names and renamed into place: a link at a part's name is
// replaced, its target never written, and two names of one file both get their parts whole.
TEST_F(SplitBookTest, LinksAtPartNamesAreReplacedNotWrittenThrough) {
  const std::filesystem::path& d = dir_.path();
  testing::WriteFileBytes(d.parent_path() / (d.filename().string() + "-victim"), "victim");
  const std::filesystem::path victim = d.parent_path() / (d.filename().string() + "-victim");
  std::filesystem::create_symlink(victim, d / "novel1.txt");
  std::filesystem::create_symlink("novel1.txt", d / "novel2.txt");
  FakeWindow window(dir_.Write("novel.txt", kNovel), T("3"));
  SplitBook(window);
  ExpectSplitDone(window);
  EXPECT_EQ(ReadFileBytes(victim), "victim");
  std::filesystem::remove(victim);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", kHeader + "AAAA\r\nBBBBBBBB"},
                            {"novel2.txt", kHeader + "\r\nCCCC"},
                            {"novel3.txt", "DDDDDD\r\n"}}));
  EXPECT_FALSE(std::filesystem::is_symlink(d / "novel2.txt"));
}

TEST_F(SplitBookTest, ReadOnlyPartsAreKeptAndListed) {
  const Text book = dir_.Write("novel.txt", kNovel);
  testing::WriteFileBytes(dir_.path() / "novel2.txt", "kept");
  ASSERT_EQ(chmod((dir_.path() / "novel2.txt").c_str(), 0444), 0);
  FakeWindow window(book, T("3"));
  SplitBook(window);
  ExpectRefused(window, book,
                TextJoin({kWriteFailedMessage, T("\r\n"), dir_.TextPath("novel2.txt")}));
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", kHeader + "AAAA\r\nBBBBBBBB"},
                            {"novel2.txt", "kept"},
                            {"novel3.txt", "DDDDDD\r\n"}}));
}

TEST_F(SplitBookTest, CountsThatWouldLeaveTheFolderAreRefusedBeforeAnythingIsWritten) {
  const Text book = dir_.Write("novel.txt", kNovel);
  testing::WriteFileBytes(dir_.path() / "novel1.txt", "earlier part 1");
  for (const char* count : {"3/../../escaped", "3/../novel1", "2/", "2/x"}) {
    FakeWindow window(book, T(count));
    SplitBook(window);
    ExpectRefused(window, book, kCountBreaksNameMessage);
  }
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", "earlier part 1"}}));
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escaped.txt"));
}

TEST_F(SplitBookTest, ShortFileNamesKeepTheirPartsInTheirFolder) {
  std::filesystem::create_directory(dir_.path() / "books");
  for (const char* name : {"abc", "abcd"}) {
    const Text book = dir_.Write(std::string("books/") + name, kNovel);
    FakeWindow window(book, T("3"));
    SplitBook(window);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.book_box(), dir_.TextPath("books/"));
    EXPECT_EQ(ReadFileBytes(dir_.path() / "books" / "3.txt"), "DDDDDD\r\n");
    std::filesystem::remove(dir_.path() / "books" / name);
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"books"});  // nothing in the folder above
}

// A window that changes the book while the job runs: the job reads the separator box once
// the book has been read.
class ChangingWindow final : public SplitWindow {
 public:
  ChangingWindow(FakeWindow& window, std::function<void()> change)
      : window_(window), change_(std::move(change)) {}
  Text Read(Box box) override {
    if (box == Box::编辑框3) change_();
    return window_.Read(box);
  }
  void WriteBookPath(const Text& text) override { window_.WriteBookPath(text); }
  int32_t InfoBox(const Text& message, int32_t flags, const Text& title) override {
    return window_.InfoBox(message, flags, title);
  }
  void ShellOpen(int32_t operation, const Text& target) override {
    window_.ShellOpen(operation, target);
  }

 private:
  FakeWindow& window_;
  std::function<void()> change_;
};

TEST_F(SplitBookTest, ABookChangedDuringTheSplitReplacesNoPart) {
  // A book of long lines, so that the searches for the cuts read the mapped book after the
  // change; cut short, its pages are gone and reading them would end the process.
  std::string novel;
  for (int line = 0; line < 64; ++line) novel += std::string(64 << 10, 'a' + line % 26) + "\r\n";
  const std::filesystem::path file = dir_.path() / "novel.txt";
  const std::function<void()> changes[] = {
      [&] { std::filesystem::resize_file(file, 0); },
      [&] { std::filesystem::resize_file(file, novel.size() / 3); },
      [&] { testing::WriteFileBytes(file, std::string(novel.size(), 'x')); },
  };
  for (const auto& change : changes) {
    const Text book = dir_.Write("novel.txt", novel);
    testing::WriteFileBytes(dir_.path() / "novel2.txt", "earlier part 2");
    FakeWindow window(book, T("7"));
    ChangingWindow changing(window, change);
    SplitBook(changing);
    ExpectRefused(window, book, kBookChangedMessage);
    EXPECT_EQ(Parts(), (Files{{"novel2.txt", "earlier part 2"}}));
  }
}

TEST_F(SplitBookTest, LongListsOfFailedPartsEndWithTheirTotal) {
  const Text book = dir_.Write("novel.txt", kNovel);
  for (int i = 1; i <= 25; ++i) {
    std::filesystem::create_directory(dir_.path() / ("novel" + std::to_string(i) + ".txt"));
  }
  FakeWindow window(book, T("25"));
  SplitBook(window);
  ASSERT_EQ(window.messages.size(), 1u);
  std::string expected(kWriteFailedMessage.view());
  for (int i = 1; i <= 20; ++i) {
    expected += "\r\n" + dir_.TextPath("novel" + std::to_string(i) + ".txt").str();
  }
  expected += "\r\n" + G("……共 25 个文件").str();
  EXPECT_EQ(window.messages[0].first.str(), expected);
}

// Fills a small file system of its own; needs the right to mount one.
TEST_F(SplitBookTest, AFullDiskKeepsTheEarlierPartsAsTheyWere) {
  const std::filesystem::path mount_point = dir_.path() / "small";
  std::filesystem::create_directory(mount_point);
  if (std::system(("mount -t tmpfs -o size=256k tmpfs '" + mount_point.string() + "' 2>/dev/null")
                      .c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  }
  const std::string novel = std::string(100 << 10, 'a') + "\r\n" + std::string(100 << 10, 'b');
  testing::WriteFileBytes(mount_point / "novel.txt", novel);
  testing::WriteFileBytes(mount_point / "novel1.txt", "earlier part 1");
  FakeWindow window(G((mount_point / "novel.txt").string()), T("2"));
  SplitBook(window);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].first.view().substr(0, kWriteFailedMessage.size()),
            kWriteFailedMessage.view());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mount_point)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  const std::string earlier = ReadFileBytes(mount_point / "novel1.txt");
  EXPECT_EQ(std::system(("umount '" + mount_point.string() + "'").c_str()), 0);
  EXPECT_EQ(earlier, "earlier part 1");
  EXPECT_TRUE(names == std::vector<std::string>({"novel.txt", "novel1.txt"}) ||
              names == std::vector<std::string>({"novel.txt", "novel1.txt", "novel2.txt"}))
      << ::testing::PrintToString(names);
}

}  // namespace
}  // namespace quorvella
