// The file operations where POSIX file systems differ: permission bits, links, files without a
// name, and a file replaced while its text is mapped (Windows refuses that).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files_fixture.h"
#include "test_support.h"
#include "values/byte_set.h"
#include "values/files.h"
#include "values/native_files.h"

namespace quorvella {
namespace {

using testing::FileWrite;

using testing::ReadFileBytes;
using testing::T;

TEST_F(FilesTest, AFileMarkedReadOnlyOpensForReadingOnly) {
  const Text book = dir_.Write("book.txt", "read me");
  ASSERT_EQ(chmod((dir_.path() / "book.txt").c_str(), 0444), 0);
  EXPECT_EQ(FileOpen(book), 0);
  EXPECT_EQ(FileOpen(book, 2), 0);
  EXPECT_FALSE(FileWrite(book, {ByteSet::Copy("x")}));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "book.txt"), "read me");
  const std::optional<ByteSet> read = FileReadAll(FileOpen(book, 1));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytes().view(), "read me");
}

TEST_F(FilesTest, AFileWhoseTextIsHeldIsReplacedWithoutChangingTheText) {
  const Text name = dir_.Write("book.txt", "the book");
  const std::optional<ByteSet> held = FileReadAll(FileOpen(name, 1));
  ASSERT_TRUE(held);
  CloseAllFiles();
  EXPECT_TRUE(FileWrite(name, {ByteSet::Copy("overwritten")}));
  EXPECT_EQ(held->bytes().view(), "the book");
  EXPECT_EQ(ReadFileBytes(dir_.path() / "book.txt"), "overwritten");
}

class StagedFilesTest : public FilesTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { native::AllowUnnamedFiles(GetParam()); }
  void TearDown() override {
    native::AllowUnnamedFiles(true);
    FilesTest::TearDown();
  }
};

TEST_P(StagedFilesTest, WritesReplaceLinksAndLeaveNoTemporaryFiles) {
  const std::filesystem::path& d = dir_.path();
  testing::WriteFileBytes(d / "victim", "keep");
  std::filesystem::create_symlink(d / "victim", d / "link.txt");
  std::filesystem::create_symlink(d / "nowhere", d / "dangling.txt");
  EXPECT_TRUE(FileWrite(dir_.TextPath("link.txt"), {ByteSet::Copy("new")}));
  EXPECT_TRUE(FileWrite(dir_.TextPath("dangling.txt"), {ByteSet::Copy("new")}));
  EXPECT_EQ(ReadFileBytes(d / "victim"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(d / "link.txt"));
  EXPECT_EQ(ReadFileBytes(d / "link.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(d / "nowhere"));
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"dangling.txt", "link.txt", "victim"}));
}

TEST_P(StagedFilesTest, ReplacedFilesKeepTheirPermissionsAndReadOnlyFilesTheirContent) {
  const std::filesystem::path file = dir_.path() / "part.txt";
  const Text name = dir_.Write("part.txt", "old");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  EXPECT_TRUE(FileWrite(name, {ByteSet::Copy("new")}));
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Never the bits that would run the new bytes as the earlier file's owner or group.
  ASSERT_EQ(chmod(file.c_str(), 06755), 0);
  EXPECT_TRUE(FileWrite(name, {ByteSet::Copy("new")}));
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_FALSE(FileWrite(name, {ByteSet::Copy("newer")}));
  EXPECT_EQ(ReadFileBytes(file), "new");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"part.txt"});
}

TEST_P(StagedFilesTest, ADiscardedFileLeavesTheEarlierOneAsItWas) {
  const Text name = dir_.Write("part.txt", "earlier");
  StagedFile file;
  ASSERT_TRUE(file.Create(name));
  EXPECT_TRUE(file.WriteAt(0, std::string_view("half a part")));
  file.Discard();
  EXPECT_EQ(ReadFileBytes(dir_.path() / "part.txt"), "earlier");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"part.txt"});
}

// A staged file let go of without Commit or Discard (a job that threw) removes what it made.
TEST_P(StagedFilesTest, AFileDroppedUnfinishedLeavesNothing) {
  {
    StagedFile file;
    ASSERT_TRUE(file.Create(dir_.TextPath("part.txt")));
    EXPECT_TRUE(file.WriteAt(0, std::string_view("half a part")));
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{});
}

// One flush of the file system stands for each file's own: files written after the watch began
// are put in place without one. A folder that cannot be watched flushes nothing, and says so.
TEST_P(StagedFilesTest, OneFlushOfTheFileSystemStandsForEachFilesOwn) {
  utsname system{};
  int major = 0;
  int minor = 0;
  ASSERT_EQ(uname(&system), 0);
  ASSERT_EQ(std::sscanf(system.release, "%d.%d", &major, &minor), 2);
  if (major < 5 || (major == 5 && minor < 8)) {
    GTEST_SKIP() << "Linux " << system.release << " reports no write-back error to syncfs";
  }
  const std::unique_ptr<native::FileSystemFlush> watch =
      native::WatchFileSystemOf(dir_.TextPath("part1.txt"));
  std::vector<StagedFile> files(3);
  for (size_t i = 0; i < files.size(); ++i) {
    ASSERT_TRUE(files[i].Create(dir_.TextPath("part" + std::to_string(i + 1) + ".txt")));
    ASSERT_TRUE(files[i].WriteAt(0, std::string_view("part")));
  }
  ASSERT_TRUE(watch->FlushAll());
  for (StagedFile& file : files) EXPECT_TRUE(file.Commit(true));
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"part1.txt", "part2.txt", "part3.txt"}));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "part2.txt"), "part");
  EXPECT_FALSE(native::WatchFileSystemOf(dir_.TextPath("missing/part.txt"))->FlushAll());
}

// A process told to end while its threads put files in place over earlier ones, each through a
// temporary name, leaves none of those names, wherever the signal falls: many processes, each
// doing nothing else, are stopped after a little more time than the one before.
TEST_P(StagedFilesTest, NoTemporaryFileOutlivesASignalWhileFilesArePutInPlace) {
  constexpr int kNames = 8;
  std::vector<Text> names;
  for (int i = 0; i < kNames; ++i) names.push_back(dir_.Write(std::to_string(i) + ".txt", "old"));
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int run = 0; run < 300; ++run) {
    const pid_t child = fork();
    if (child == 0) {
      CleanUpOnExitSignals();
      const auto put_in_place = [&names](int first) {
        for (int i = first;; i = (i + 2) % kNames) {
          StagedFile file;
          if (file.Create(names[i]) && file.WriteAt(0, std::string_view("new"))) file.Commit();
        }
      };
      std::thread other(put_in_place, 1);
      put_in_place(0);
    }
    ASSERT_GT(child, 0);
    const timespec pause{0, 1'000'000 + (run % 50) * 100'000};
    nanosleep(&pause, nullptr);
    kill(child, signals[run % 3]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left;
    for (const std::string& name : dir_.Names()) {
      if (name.starts_with(".quorvella-")) left.push_back(name);
    }
    ASSERT_EQ(left, std::vector<std::string>{}) << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, StagedFilesTest, ::testing::Bool());

}  // namespace
}  // namespace quorvella
