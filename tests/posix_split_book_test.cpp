// The split job's tests that need POSIX file systems: permissions, links, mounts, and a book
// cut short while it is mapped (Windows lets no one shorten a mapped file).

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "split/cuts/split_tuning.h"
#include "split_book_fixture.h"

namespace quorvella {
namespace {

TEST_F(SplitBookTest, ABookWithoutReadPermissionIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const Text book = dir_.Write("novel.txt", kNovel);
  ASSERT_EQ(chmod((dir_.path() / "novel.txt").c_str(), 0200), 0);
  SplitRun run(book, T("3"));
  RunSplit(run);
  ExpectRefused(run, book,
                TextJoin({kUnreadableBookMessage, T("\r\n"), book, kReasonOpen, G("没有读取权限"),
                          kReasonClose}));
}

TEST_F(SplitBookTest, ReadOnlyBooksSplitAndAreClosedAfterwards) {
  const Text book = dir_.Write("novel.txt", kNovel);
  ASSERT_EQ(chmod((dir_.path() / "novel.txt").c_str(), 0444), 0);
  const auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  const auto before = open_files();
  for (int again = 0; again < 3; ++again) {
    SplitRun run(book, T("2"));
    RunSplit(run);
    ExpectSplitDone(run);
  }
  EXPECT_EQ(open_files(), before);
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
  SplitRun run(dir_.Write("novel.txt", kNovel), T("3"));
  RunSplit(run);
  ExpectSplitDone(run);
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
  SplitRun run(book, T("3"));
  RunSplit(run);
  ExpectRefused(run, book, FailedList({{"novel2.txt", FileErrorText(kMarkedReadOnly)}}));
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", kHeader + "AAAA\r\nBBBBBBBB"},
                            {"novel2.txt", "kept"},
                            {"novel3.txt", "DDDDDD\r\n"}}));
}

// Every part or none: a part name the file system would refuse stops the split before any
// part is written, and names at the very edge of what it takes work.
TEST_F(SplitBookTest, PartNamesTheSystemWouldRefuseStopTheSplitBeforeAnythingIsWritten) {
  const long most = pathconf(dir_.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(most, 10);
  // A book whose parts 1 to 9 get names of exactly the longest length.
  const std::string longest_stem(static_cast<size_t>(most) - 5, 'a');
  // Built by appending: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
  const std::string long_count = std::string("3").append(static_cast<size_t>(most), 'x');
  struct Case {
    std::string book, count, refused_name;
    Text reason;
  } refused[] = {
      {"novel.txt", "3/../../escaped", "novel3/../../escaped.txt", kForbiddenCharacterReason},
      {"novel.txt", "3/../novel1", "novel3/../novel1.txt", kForbiddenCharacterReason},
      {"novel.txt", "2/", "novel2/.txt", kForbiddenCharacterReason},
      {"novel.txt", long_count, std::string("novel").append(long_count).append(".txt"),
       kNameTooLongReason},
      {longest_stem + ".txt", "10", longest_stem + "10.txt", kNameTooLongReason},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.count);
    const Text book = dir_.Write(c.book, kNovel);
    testing::WriteFileBytes(dir_.path() / "novel1.txt", "earlier part 1");
    const std::vector<std::string> before = dir_.Names();
    SplitRun run(book, T(c.count.c_str()));
    RunSplit(run);
    ExpectRefused(run, book, NameRefused(c.refused_name, c.reason));
    EXPECT_EQ(dir_.Names(), before);
    EXPECT_EQ(ReadFileBytes(dir_.path() / "novel1.txt"), "earlier part 1");
    std::filesystem::remove(dir_.path() / c.book);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escaped.txt"));

  RemoveParts();
  const struct {
    std::string book, count, last_name;
  } taken[] = {
      {longest_stem + ".txt", "9", longest_stem + "9.txt"},
      {"novel.txt", "3.", "novel3..txt"},
      {"novel.txt", "3 ", "novel3 .txt"},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(c.last_name);
    const Text book = dir_.Write(c.book, kNovel);
    SplitRun run(book, T(c.count.c_str()));
    RunSplit(run);
    ExpectSplitDone(run);
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / c.last_name));
    std::filesystem::remove(dir_.path() / c.book);
    RemoveParts();
  }
}

TEST_F(SplitBookTest, ShortFileNamesKeepTheirPartsInTheirFolder) {
  std::filesystem::create_directory(dir_.path() / "books");
  for (const char* name : {"abc", "abcd"}) {
    const Text book = dir_.Write(std::string("books/") + name, kNovel);
    SplitRun run(book, T("3"));
    RunSplit(run);
    EXPECT_TRUE(run.message().empty());
    EXPECT_EQ(run.book_box(), dir_.TextPath("books/"));
    EXPECT_EQ(ReadFileBytes(dir_.path() / "books" / "3.txt"), "DDDDDD\r\n");
    std::filesystem::remove(dir_.path() / "books" / name);
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"books"});  // nothing in the folder above
}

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
      // Rewritten in place with its time of writing put back, as some copying tools do.
      [&] {
        struct stat before {};
        stat(file.c_str(), &before);
        std::string changed = novel;
        changed[10] = 'x';
        const int fd = open(file.c_str(), O_WRONLY);
        ASSERT_EQ(pwrite(fd, changed.data(), changed.size(), 0),
                  static_cast<ssize_t>(changed.size()));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        futimens(fd, times);
        close(fd);
      },
      // Replaced by another file under its name.
      [&] {
        testing::WriteFileBytes(dir_.path() / "novel.new", std::string(novel.size(), 'y'));
        std::filesystem::rename(dir_.path() / "novel.new", file);
      },
  };
  for (const auto& change : changes) {
    const Text book = dir_.Write("novel.txt", novel);
    testing::WriteFileBytes(dir_.path() / "novel2.txt", "earlier part 2");
    SplitRun run(book, T("7"));
    SetBookReadHook(change);  // the book changes once the split has read it
    RunSplit(run);
    SetBookReadHook({});
    ExpectRefused(run, book, kBookChangedMessage);
    EXPECT_EQ(Parts(), (Files{{"novel2.txt", "earlier part 2"}}));
  }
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
  SplitRun run(G((mount_point / "novel.txt").string()), T("2"));
  RunSplit(run);
  ASSERT_FALSE(run.message().empty());
  // Which parts the disk still takes depends on the file system; each one listed says why.
  const std::string message(run.message().view());
  const std::string reason = std::string(kReasonOpen.view()) +
                             std::string(FileErrorText(ENOSPC).view()) +
                             std::string(kReasonClose.view());
  EXPECT_EQ(message.find(kWriteFailedMessage.view()), 0u);
  EXPECT_NE(message.find(G((mount_point / "novel").string()).view()), std::string::npos);
  for (size_t line = message.find("\r\n"); line != std::string::npos;
       line = message.find("\r\n", line + 2)) {
    const size_t end = message.find("\r\n", line + 2);
    EXPECT_EQ(message.substr(0, end).rfind(reason) + reason.size(),
              end == std::string::npos ? message.size() : end);
  }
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
