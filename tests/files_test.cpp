#include "values/files.h"
#include "values/plain_text.h"
#include "values/temporary_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files_fixture.h"
#include "test_support.h"
#include "values/byte_set.h"
#include "values/code_page.h"
#include "values/pasted_path.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

using testing::FileWrite;

using testing::G;
using testing::ReadFileBytes;
using testing::T;
using testing::TempDir;

// A path pasted with quotes around it, and blanks after them, names the file without them, when
// that is there; anything else is taken as typed.
TEST(PastedPathTest, TakesOffOnePairOfQuotesAroundANameThatIsThere) {
  const TempDir dir;
  const Text book = dir.Write("书.txt", "AAAA\r\n");
  const Text missing = dir.TextPath("没有.txt");
  const auto quoted = [](const Text& path) { return TextJoin({T("\""), path, T("\"")}); };
  const struct {
    Text typed;
    Text taken;
  } cases[] = {
      {book, book},
      {quoted(book), book},
      {TextJoin({quoted(book), T(" ")}), book},
      {TextJoin({quoted(book), T(" \t ")}), book},
      {TextJoin({book, T(" ")}), TextJoin({book, T(" ")})},  // no quotes: as typed
      {quoted(missing), quoted(missing)},
      {TextJoin({T("\""), book}), TextJoin({T("\""), book})},
      {TextJoin({book, T("\"")}), TextJoin({book, T("\"")})},
      {quoted(quoted(book)), quoted(quoted(book))},  // one pair only
      {T("\""), T("\"")},
      {T("\"\""), T("\"\"")},
      {Text(), Text()},
  };
  for (const auto& [typed, taken] : cases) {
    EXPECT_EQ(PastedPath(typed), taken) << ToUtf8(typed).value_or("?");
  }
}

TEST(ByteSetTest, ConvertsWithoutAnyCodePageConversion) {
  EXPECT_TRUE(TextToBytes(Text()).empty());
  EXPECT_EQ(TextToBytes(T("ab")).view(), "ab");
  EXPECT_EQ(BytesToText(ByteSet::Copy(std::string("AB\0C", 4))), T("AB"));
  EXPECT_EQ(BytesToText(ByteSet::Copy(std::string("\xff\xfe"
                                                  "A\0",
                                                  4))),
            T("\xff\xfe"
              "A"));
  EXPECT_EQ(BytesToText(ByteSet::Copy(std::string("\0A", 2))), Text());
  EXPECT_EQ(BytesToText(ByteSet()), Text());
}

// The text of the file `name` as a GBK book's text is taken: up to its first NUL, or its first
// Ctrl-Z that begins a character.
Text TextOfFile(const Text& name) {
  FileError error = kNoFileError;
  const std::optional<SharedBytes> bytes = ReadWholeFile(name, &error, nullptr);
  const std::optional<PlainTextEnd> end = bytes ? FindPlainTextEnd(*bytes) : std::nullopt;
  return end ? Text::Copy(bytes->Slice(0, end->text_size).view()) : Text();
}

TEST_F(FilesTest, TextEndsAtTheFirstNulOrCtrlZThatBeginsACharacter) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"AB\x1a"
       "CD",
       "AB"},
      {std::string("A\xc4\0B", 4), "A"},  // a first byte followed by NUL is dropped
      {"A\xc4\x1a"
       "B",
       "A\xc4\x1a"
       "B"},               // a second byte is never taken for Ctrl-Z
      {"A\xc4", "A\xc4"},  // a lone first byte at the end is kept
      {std::string("\xff\xfe"
                   "A\0B\0",
                   6),
       "\xff\xfe"
       "A"},  // UTF-16
      {"", ""},
      {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"\x81\x81\x81\x1a\x1a", "\x81\x81\x81\x1a"},  // pairing counts from the first byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOfFile(dir_.Write("book.txt", c.bytes)), T(c.text)) << c.bytes;
  }
}

TEST_F(FilesTest, ReadAllOfNoFileIsNothing) {
  const FileNumber file = FileOpen(dir_.Write("book.txt", "ABC"));
  EXPECT_FALSE(FileReadAll(0));
  EXPECT_FALSE(FileReadAll(file + 1000));
  const std::optional<ByteSet> all = FileReadAll(file);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->bytes().view(), "ABC");
  EXPECT_EQ(FileReadAll(file)->bytes().size(), 0);  // read to its end already
  FileClose(file);
  EXPECT_FALSE(FileReadAll(file));
}

TEST_F(FilesTest, OpenRefusesBadModesFoldersAndMissingFiles) {
  const Text book = dir_.Write("book.txt", "x");
  const Text missing = dir_.TextPath("missing.txt");
  EXPECT_EQ(FileOpen(Text()), 0);
  EXPECT_EQ(FileOpen(book, 0), 0);
  EXPECT_EQ(FileOpen(book, 7), 0);
  EXPECT_EQ(FileOpen(book, 1, 0), 0);
  EXPECT_EQ(FileOpen(book, 1, 5), 0);
  for (int32_t share = 1; share <= 4; ++share) EXPECT_NE(FileOpen(book, 3, share), 0) << share;
  for (int32_t access = 1; access <= 6; ++access) {
    EXPECT_EQ(FileOpen(G(testing::Utf8Of(dir_.path())), access), 0) << "folder, access " << access;
  }
  for (int32_t access = 1; access <= 3; ++access) EXPECT_EQ(FileOpen(missing, access), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing.txt"));
  EXPECT_EQ(FileOpen(T("\x81")), 0);  // a name that is no text of the code page
}

TEST_F(FilesTest, OpenModesCreateEmptyOrKeepAsAsked) {
  EXPECT_NE(FileOpen(dir_.TextPath("four.txt"), 4), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "four.txt"));
  EXPECT_NE(FileOpen(dir_.Write("emptied.txt", "old"), 4), 0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "emptied.txt"), "");
  EXPECT_NE(FileOpen(dir_.Write("kept.txt", "old"), 5), 0);
  EXPECT_EQ(ReadFileBytes(dir_.path() / "kept.txt"), "old");
  const FileNumber six = FileOpen(dir_.TextPath("six.txt"), 6);
  EXPECT_NE(six, 0);
  EXPECT_EQ(FileReadAll(six)->bytes().size(), 0);
}

TEST_F(FilesTest, WriteReplacesTheWholeContent) {
  const Text name = dir_.Write("part.txt", "a much longer old content");
  EXPECT_TRUE(
      FileWrite(name, {ByteSet::Copy("new"), ByteSet(), ByteSet::Copy(std::string("\0!", 2))}));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "part.txt"), std::string("new\0!", 5));
  EXPECT_TRUE(FileWrite(name, {ByteSet()}));
  EXPECT_EQ(ReadFileBytes(dir_.path() / "part.txt"), "");
  EXPECT_TRUE(FileWrite(dir_.TextPath("fresh.txt"), {}));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "fresh.txt"));
}

TEST_F(FilesTest, WriteFailsWithoutTouchingAnythingElse) {
  EXPECT_FALSE(FileWrite(Text(), {ByteSet::Copy("x")}));
  EXPECT_FALSE(FileWrite(dir_.TextPath("no-such-folder/part.txt"), {ByteSet::Copy("x")}));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "no-such-folder"));
  std::filesystem::create_directory(dir_.path() / "folder.txt");
  EXPECT_FALSE(FileWrite(dir_.TextPath("folder.txt"), {ByteSet::Copy("x")}));
  EXPECT_FALSE(FileWrite(T("\x81"), {ByteSet::Copy("x")}));
}

// Files are held without a name until they are linked in where the file system allows it, and
// under a temporary name of their own elsewhere: both ways must keep the same promises.
// A file is written under a temporary name and renamed over its own, so links at the name
// are replaced, never written through, and nothing is left behind.
TEST_F(FilesTest, NamesCrossToTheFileSystemInItsEncoding) {
  const Text name = dir_.TextPath("淺.txt");
  ASSERT_EQ(name.view().substr(name.view().size() - 6), "\x9c\x5c.txt");
  EXPECT_TRUE(FileWrite(name, {ByteSet::Copy("\xd6\xd0")}));
  EXPECT_EQ(ReadFileBytes(dir_.path() / testing::U8Path("淺.txt")), "\xd6\xd0");
  EXPECT_EQ(TextOfFile(name), T("\xd6\xd0"));
}

TEST_F(FilesTest, CloseAllFilesForgetsEveryNumber) {
  const FileNumber first = FileOpen(dir_.Write("a.txt", "a"));
  const FileNumber second = FileOpen(dir_.Write("b.txt", "b"));
  EXPECT_NE(first, second);
  CloseAllFiles();
  EXPECT_FALSE(FileReadAll(first));
  EXPECT_FALSE(FileReadAll(second));
}

// Large files are looked through in pieces on several threads; the pairing of characters must
// still count from the file's first byte. Every byte here is a first byte but the markers, so
// a marker at an odd offset is a second byte and does not end the text.
TEST_F(FilesTest, LargeFilesEndWhereTheirFirstEndingByteIs) {
  constexpr size_t kMiB = 1 << 20;
  struct Case {
    std::vector<std::pair<size_t, char>> markers;
    size_t text_size;
  } cases[] = {
      {{{40 * kMiB + 1, '\x1a'}, {60 * kMiB, '\x1a'}, {70 * kMiB, '\x1a'}}, 60 * kMiB},
      {{{50 * kMiB + 1, '\0'}}, 50 * kMiB},  // the first byte before the NUL is dropped
      {{{50 * kMiB, '\0'}, {75 * kMiB, '\x1a'}}, 50 * kMiB},
      {{{40 * kMiB + 2, '\x1a'}}, 40 * kMiB + 2},  // just past the middle, which is odd
      {{{79 * kMiB + 1, '\x1a'}}, 80 * kMiB + 2},
  };
  for (const Case& c : cases) {
    std::string bytes(80 * kMiB + 2, '\x81');
    for (const auto& [offset, byte] : c.markers) bytes[offset] = byte;
    EXPECT_EQ(static_cast<size_t>(TextOfFile(dir_.Write("large.txt", bytes)).size()), c.text_size);
  }
}

TEST_F(FilesTest, BooksOf2GiBOrMoreCannotBeRead) {
  const std::filesystem::path big = dir_.path() / "big.txt";
  testing::WriteFileBytes(big, "");
  std::filesystem::resize_file(big, std::uintmax_t{1} << 31);  // sparse: takes no disk space
  const FileNumber file = FileOpen(dir_.TextPath("big.txt"), 1);
  ASSERT_NE(file, 0);
  EXPECT_FALSE(FileReadAll(file).has_value());
  FileError error = kNoFileError;
  EXPECT_FALSE(ReadWholeFile(dir_.TextPath("big.txt"), &error, nullptr));
  EXPECT_EQ(error, kFileTooLarge);
}

// The names of the program's temporary files say who made them, so that a later run removes
// only those of runs no longer running; any other name is no such file.
TEST(TemporaryNamesTest, ANameSaysWhoMadeIt) {
  const std::string prefix = TemporaryPrefix(HostTag("reader-pc"), 4194304);
  const std::string leaf = NewTemporaryLeaf(prefix);
  EXPECT_EQ(leaf.substr(0, prefix.size()), prefix);
  EXPECT_NE(NewTemporaryLeaf(prefix), leaf);
  const std::optional<TemporaryOwner> owner = OwnerOfTemporary(leaf);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->host_tag, HostTag("reader-pc"));
  EXPECT_EQ(owner->process, 4194304u);
  EXPECT_NE(HostTag("reader-pc"), HostTag("other-pc"));
  for (const char* other :
       {"novel1.txt", ".quorvella-", ".quorvella-0000000a-12-0123456789ab.tmpx",
        ".quorvella-0000000a-12-0123456789ab.txt", ".quorvella-0000000a-x-0123456789ab.tmp",
        ".quorvella-0000000a-12-0123456789ab.tmp.tmp"}) {
    EXPECT_FALSE(OwnerOfTemporary(other)) << other;
  }
}

}  // namespace
}  // namespace quorvella
