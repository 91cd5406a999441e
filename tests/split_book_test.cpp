/*
 * Tests of the split job run in this process through SplitRun and RunSplit, each in the fixture's
 * own temporary folder: cutting the example book into a count of parts at line breaks, naming the
 * parts from the book's path, refusing bad counts and books that cannot be read or are not plain
 * text, cutting lines of many megabytes, bare line feeds, and listing parts that cannot be
 * written. Each test writes a book with dir_.Write, runs the split, then compares Parts(), every
 * file but the book, with the names and bytes it expects. Tests that loop over cases call
 * RemoveParts first, so parts left by an earlier case are not taken for this one's.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "split_book_fixture.h"

namespace quorvella {
namespace {

// The expected bytes show the rule: every part but the last begins with the header, a middle part
// keeps the line break that ended the part before it, and the break before the last part is left
// out. With "4", one pass finds no text of its own, so that part is the header alone.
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
  // The last three cases show that the count, as typed, ends the last part's name: " 3" gives
  // "novel 3.txt" and "3abc" gives "novel3abc.txt", while its number still sets three parts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // A case with fewer parts than the one before would otherwise still find that case's
    // higher-numbered parts in Parts().
    RemoveParts();
    SplitRun run(dir_.Write("novel.txt", kNovel), G(c.count));
    RunSplit(run);
    ExpectSplitDone(run);
    EXPECT_EQ(Parts(), c.parts);
  }
}

// "a.text" has six bytes; without its last four it is "a.", so the parts are "a." plus a number
// plus ".txt", whatever the book's own extension was.
TEST_F(SplitBookTest, NamesPartsFromThePathLessItsLastFourBytes) {
  SplitRun dotted(dir_.Write("a.text", kNovel), T("2"));
  RunSplit(dotted);
  EXPECT_EQ(Parts("a.text"),
            (Files{{"a.1.txt", kHeader + "AAAA\r\nBBBBBBBB"}, {"a.2.txt", "CCCC\r\nDDDDDD\r\n"}}));
}

TEST_F(SplitBookTest, TwoByteFileNamesKeepTheirFolder) {
  // 淺 is 9C 5C: its second byte is a backslash, which must not be taken for a separator.
  SplitRun run(dir_.Write("淺.txt", kNovel), T("2"));
  RunSplit(run);
  ExpectSplitDone(run);
  EXPECT_EQ(Parts("淺.txt"),
            (Files{{"淺1.txt", kHeader + "AAAA\r\nBBBBBBBB"}, {"淺2.txt", "CCCC\r\nDDDDDD\r\n"}}));
}

TEST_F(SplitBookTest, OverwritesExistingPartsAndLeavesTheBookAlone) {
  // This part is 500 bytes, longer than the new first part, so a part written over it without
  // being cut short would keep a tail of x's and fail the comparison below.
  testing::WriteFileBytes(dir_.path() / "novel1.txt", std::string(500, 'x'));
  SplitRun run(dir_.Write("novel.txt", kNovel), T("2"));
  RunSplit(run);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel1.txt"), kHeader + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel.txt"), kNovel);
}

TEST_F(SplitBookTest, AnEmptyPathIsReported) {
  SplitRun run(Text(), T("3"));
  RunSplit(run);
  // An empty path is refused before any file is made, so the folder stays empty, the book
  // included.
  ExpectRefused(run, Text(), kNoBookMessage);
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(SplitBookTest, CountsOutsideOneTo10000AreReported) {
  const Text book = dir_.Write("novel.txt", kNovel);
  // "10001" is one past the largest count, and "2147483648" is one past the largest 32-bit signed
  // int, so a count that overflows while it is read must still be refused.
  for (const char* count : {"0", "", "abc", "-3", "10001", "2147483648"}) {
    SCOPED_TRACE(count);
    SplitRun run(book, G(count));
    RunSplit(run);
    ExpectRefused(run, book, kBadCountMessage);
    EXPECT_TRUE(Parts().empty());
  }
  // The largest count works on a 30-byte book: most of the 10000 parts are then a header alone or
  // empty, yet each is written.
  SplitRun most(book, T("10000"));
  RunSplit(most);
  ExpectSplitDone(most);
  EXPECT_EQ(Parts().size(), 10000u);
}

TEST_F(SplitBookTest, BooksThatCannotBeReadAreReported) {
  std::filesystem::create_directory(dir_.path() / "books");
  const std::filesystem::path big = dir_.path() / "big.txt";
  testing::WriteFileBytes(big, "");
  // A sparse file of 2^31 bytes takes no room on the disk but is large enough to be refused as too
  // large.
  std::filesystem::resize_file(big, std::uintmax_t{1} << 31);
  const Text books = TextJoin({dir_.TextPath("books"), FolderSeparator()});
  // Each says why after the book's name, as a list of failed parts does: in our words where we
  // have them, in the system's own (which depend on the system) otherwise.
  const Text missing = dir_.TextPath("missing.txt");
  struct Case {
    Text path;
    Text reason;  // empty: the system's message
  } cases[] = {{missing, Text()},
               {books, ReadErrorText(kIsFolder)},
               {dir_.TextPath("big.txt"), ReadErrorText(kFileTooLarge)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.str());
    SplitRun run(c.path, T("3"));
    RunSplit(run);
    EXPECT_EQ(run.result.kind, SplitResult::Kind::kRefused);
    EXPECT_EQ(run.result.refused.reason, Refusal::kUnreadableBook);
    const std::string start = std::string(kUnreadableBookMessage.view()) + "\r\n" + c.path.str() +
                              std::string(kReasonOpen.view());
    const std::string message = run.message().str();
    ASSERT_EQ(message.substr(0, start.size()), start);
    // The reason is what lies between kReasonOpen and kReasonClose once the fixed start is taken
    // off.
    const std::string reason =
        message.substr(start.size(), message.size() - start.size() - kReasonClose.size());
    if (c.reason.empty()) {
      EXPECT_GT(reason.size(), 0u);
      // The system's message for a missing file must not be our own text for a folder, so the two
      // cases cannot pass on the same words.
      EXPECT_NE(reason, ReadErrorText(kIsFolder).str());
    } else {
      EXPECT_EQ(reason, c.reason.str());
    }
    EXPECT_EQ(message.substr(message.size() - kReasonClose.size()), kReasonClose.view());
  }
  // Nothing was written: only the files the test made are in the folder.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"big.txt", "books"}));
}

TEST_F(SplitBookTest, BooksThatAreNotPlainTextAreReported) {
  const std::string refused[] = {
      std::string("\xff\xfe\0\0"
                  "A\0\0\0",
                  8),  // UTF-32
      std::string("\0\0\xfe\xff"
                  "\0\0\0A",
                  8),
      std::string("AB\0CD", 5),
      "AB\x1a"
      "CD\r\n",
      std::string("AB\x1a\0\x1a"
                  "C",
                  6),
      std::string("AB\xc4\0", 4),  // a first byte would be lost before the NUL
  };
  // Set against the next test, a 0x1A or NUL byte is refused when more bytes follow it, and it is
  // only taken as padding when nothing else follows.
  for (const std::string& bytes : refused) {
    const Text book = dir_.Write("novel.txt", bytes);
    SplitRun run(book, T("2"));
    RunSplit(run);
    ExpectRefused(run, book, kNotPlainTextMessage);
    EXPECT_TRUE(Parts().empty());
  }
}

// The first case ends in 0x1A and NUL padding, which no part holds; in the second, a lone 0xC4
// ends the book and is kept as the last byte, whereas "AB\xc4\0" above is refused.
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
    SplitRun run(dir_.Write("novel.txt", c.bytes), T("2"));
    RunSplit(run);
    ExpectSplitDone(run);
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
  // The expected parts show that a pass finding no line break takes all that is left, so every
  // later part is the header alone and the last is empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book + " / " + c.count);
    RemoveParts();
    SplitRun run(dir_.Write("novel.txt", c.book), T(c.count));
    RunSplit(run);
    ExpectSplitDone(run);
    EXPECT_EQ(Parts(), c.parts);
  }
}

// Lines longer than the pieces the parts are copied in are written while their ends are still
// looked for: the parts are the same as ever, whether a line ends or the book does.
TEST_F(SplitBookTest, PartsWrittenWhileTheirEndIsLookedForAreWhole) {
  const std::string h = kHeader;
  // Bytes of 0x80 and above, none like the others around it, so that a piece copied from the
  // wrong place shows.
  std::mt19937 random(20);
  std::uniform_int_distribution<int> high(0x81, 0xFE);
  const auto high_bytes = [&](size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(high(random));
    return bytes;
  };
  // 20 << 20 is 20,971,520 bytes: far longer than a piece copied at a time, so the end of the
  // first part is found only after much of it has been written.
  const std::string first_line = high_bytes(20 << 20);
  const std::string last_line = high_bytes(9 << 20);
  SplitRun run(dir_.Write("novel.txt", first_line + "\r\nAB\r\n" + last_line), T("4"));
  RunSplit(run);
  ExpectSplitDone(run);
  // Pass 1 runs to the end of the first line; pass 2 starts in it on a character's second
  // byte, so steps over its line break to the next; pass 3 finds no line break and takes the
  // rest of the book.
  const Files expected = {{"novel1.txt", h + first_line},
                          {"novel2.txt", h + "\r\nAB"},
                          {"novel3.txt", h + "\r\n" + last_line},
                          {"novel4.txt", ""}};
  const Files parts = Parts();
  // Bytes are compared with == rather than EXPECT_EQ, so a mismatch reports the name and size
  // instead of printing megabytes.
  ASSERT_EQ(parts.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    ASSERT_TRUE(parts.count(name)) << name;
    EXPECT_TRUE(parts.at(name) == bytes) << name << ": " << parts.at(name).size() << " bytes";
  }
}

TEST_F(SplitBookTest, BooksWithBareLineFeedsAreCutAtThem) {
  const std::string h = kHeader;
  SplitRun run(dir_.Write("novel.txt", "AAAA\nBBBBBBBB\nCCCC\nDDDDDD\n"), T("3"));
  RunSplit(run);
  ExpectSplitDone(run);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", h + "AAAA\nBBBBBBBB"},
                            {"novel2.txt", h + "\nCCCC"},
                            {"novel3.txt", "DDDDDD\n"}}));

  RemoveParts();
  // A single "\r\n" means the book has them: no cut at a bare "\n".
  SplitRun mixed(dir_.Write("novel.txt", "AAAA\nBBBB\nCCCC\r\nDD"), T("2"));
  RunSplit(mixed);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", h + "AAAA\nBBBB\nCCCC"}, {"novel2.txt", "DD"}}));

  // Counting 1 keeps the final line feed.
  RemoveParts();
  SplitRun one(dir_.Write("novel.txt", "AAAA\nBB\n"), T("1"));
  RunSplit(one);
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", h + "AAAA\nBB\n"}}));
}

TEST_F(SplitBookTest, PartsThatCannotBeWrittenAreListedAndTheRestWritten) {
  const Text book = dir_.Write("novel.txt", kNovel);
  // A folder that takes the name of the second part cannot be opened as a file, so that part alone
  // fails.
  std::filesystem::create_directory(dir_.path() / "novel2.txt");
  SplitRun run(book, T("3"));
  RunSplit(run);
  ASSERT_FALSE(run.message().empty());
  // The reason depends on the system, so the run's own message is checked here for the refusal and
  // its form is checked just below.
  ExpectRefused(run, book, run.message());
  ExpectListedWithReasons(run.message(), {"novel2.txt"});
  // The parts on either side of the failed one are still written in full.
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel1.txt"), kHeader + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir_.path() / "novel3.txt"), "DDDDDD\r\n");
}

TEST_F(SplitBookTest, APathWithoutAFolderOpensAndWritesTheEmptyFolder) {
  dir_.Write("novel.txt", kNovel);
  const std::filesystem::path previous = std::filesystem::current_path();
  // Run from inside the folder, the path "novel.txt" has no folder part.
  std::filesystem::current_path(dir_.path());
  SplitRun run(T("novel.txt"), T("2"));
  RunSplit(run);
  // The earlier folder is restored before the checks, so the temporary folder is not the current
  // one when the fixture removes it.
  std::filesystem::current_path(previous);
  EXPECT_EQ(run.result.kind, SplitResult::Kind::kWritten);
  // A path with no folder gives an empty folder rather than one made from the current folder.
  EXPECT_EQ(run.result.folder, Text());
  EXPECT_EQ(Parts().size(), 2u);
}

TEST_F(SplitBookTest, LongListsOfFailedPartsEndWithTheirTotal) {
  const Text book = dir_.Write("novel.txt", kNovel);
  // A folder stands in the way of each of the 25 parts, so every part fails.
  for (int i = 1; i <= 25; ++i) {
    std::filesystem::create_directory(dir_.path() / ("novel" + std::to_string(i) + ".txt"));
  }
  SplitRun run(book, T("25"));
  RunSplit(run);
  ASSERT_FALSE(run.message().empty());
  std::vector<std::string> listed;
  // Only the first 20 failed parts are listed by name; the last line gives the total of 25.
  for (int i = 1; i <= 20; ++i) listed.push_back("novel" + std::to_string(i) + ".txt");
  ExpectListedWithReasons(run.message(), listed, G("……共 25 个文件").str());
}

}  // namespace
}  // namespace quorvella
