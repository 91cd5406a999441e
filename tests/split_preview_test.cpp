// The preview is the split without writing: for the same request it makes the same decisions
// (where the text ends, which line break, the form) and refuses with the same message.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "split/encodings/line_breaks.h"
#include "split/job/preview_notes.h"
#include "split_book_fixture.h"

namespace quorvella {
namespace {

struct Book {
  const char* name;
  std::string bytes;
  Cut cut;
  std::optional<Encoding> encoding;
};

// A GBK novel of lines of two-byte characters, larger than the start the split looks at first.
std::string GbkNovel(size_t lines) {
  std::string novel;
  for (size_t i = 0; i < lines; ++i) {
    novel += "\xb5\xda" + std::to_string(i) + "\xd5\xc2\r\n";  // 第i章
    novel += std::string(60, '\xb0') + "\xa1\xa3\r\n";
  }
  return novel;
}

std::string TooManyLinesThenInvalid() {
  std::string book;
  for (int line = 0; line < 10050; ++line) book += "a\n";
  return book + "\xff\n";
}

class SplitPreviewTest : public SplitBookTest {
 protected:
  // Previews `book`, then splits it; checks that both came to the same.
  void ExpectPreviewIsTheSplit(const Book& book) {
    SCOPED_TRACE(book.name);
    RemoveParts();
    SplitRequest request;
    request.book = dir_.Write("book.txt", book.bytes);
    request.cut = book.cut;
    request.encoding = book.encoding;
    const SplitResult preview = Preview(request);
    EXPECT_TRUE(Parts("book.txt").empty());
    const SplitResult split = Split(request);
    // On a healthy disk no part fails: a problem of the book's is the book's.
    ASSERT_NE(split.kind, SplitResult::Kind::kPartsFailed) << ResultMessage(split, 20).str();
    if (split.kind == SplitResult::Kind::kRefused) {
      ASSERT_EQ(preview.kind, SplitResult::Kind::kRefused);
      EXPECT_EQ(ResultMessage(preview, 20), ResultMessage(split, 20));
      EXPECT_TRUE(Parts("book.txt").empty());
      return;
    }
    ASSERT_EQ(preview.kind, SplitResult::Kind::kPreviewed) << ResultMessage(preview, 20).str();
    const Files written = Parts("book.txt");
    ASSERT_EQ(written.size(), preview.preview.parts.size());
    for (const PreviewPart& part : preview.preview.parts) {
      const std::string name = part.name.str().substr(Folder().size());
      ASSERT_EQ(written.count(name), 1u) << name;
      EXPECT_EQ(static_cast<int64_t>(written.at(name).size()), part.size) << name;
    }
  }
};

TEST_F(SplitPreviewTest, ThePreviewAndTheSplitDecideAlike) {
  const CutRule one_chapter{CutRule::Kind::kChapters, 1};
  const std::string two_chapters = "\xb5\xda\x31\xd5\xc2\r\nabc\r\n\xb5\xda\x32\xd5\xc2\r\n";
  const Book books[] = {
      // A lead byte before Ctrl-Z: the Ctrl-Z is that character's second byte, so text.
      {"lead byte and Ctrl-Z", "abc\r\n\x81\x1a", CountCut{T("2")}, {}},
      {"a novel ending in A1 1A", GbkNovel(3000) + "\xa1\x1a", CountCut{T("10")}, {}},
      {"chapters ending in A1 1A", two_chapters + "\xa1\x1a", one_chapter, {}},
      {"chapters, then Ctrl-Z padding", two_chapters + "\x1a\x1a", one_chapter, {}},
      {"chapters, then text after Ctrl-Z", two_chapters + "\x1a" + "x", one_chapter, {}},
      // Its only "\r\n" follows a lead byte: that CR is the character's second byte.
      {"a CR after a lead byte", "ab\ncd\n\x81\r\nef\n", CountCut{T("2")}, {}},
      {"invalid UTF-8, then text after NUL", std::string("\x81\n\0\n", 4), CountCut{T("2")},
       Encoding::kUtf8},
      {"invalid UTF-8 far in", GbkNovel(3000), CountCut{T("3")}, Encoding::kUtf8},
      {"NUL, then text", std::string("abc\r\ndef\0gh", 11), CountCut{T("2")}, {}},
      {"a novel", GbkNovel(3000), CountCut{T("7")}, {}},
      // More parts than are made, and the book not valid in the encoding named past them: the
      // split looks at the text it did not write before it refuses, as the preview does.
      {"too many parts, then invalid UTF-8", TooManyLinesThenInvalid(),
       CutRule{CutRule::Kind::kSize, 1}, Encoding::kUtf8},
      {"a novel by chapters", GbkNovel(3000), CutRule{CutRule::Kind::kChapters, 100}, {}},
  };
  for (const Book& book : books) ExpectPreviewIsTheSplit(book);
}

TEST_F(SplitPreviewTest, ACarriageReturnInsideACharacterIsNoLineBreak) {
  SplitRequest request;
  request.book = dir_.Write("book.txt", "ab\ncd\n\x81\r\nef\n");
  request.cut = CountCut{T("2")};
  const SplitResult preview = Preview(request);
  ASSERT_EQ(preview.kind, SplitResult::Kind::kPreviewed);
  EXPECT_FALSE(preview.preview.has_crlf);
  EXPECT_TRUE(preview.preview.has_lf);
  ASSERT_EQ(Split(request).kind, SplitResult::Kind::kWritten);
  EXPECT_EQ(Parts("book.txt"),
            (Files{{"book1.txt", kHeader + "ab\ncd"}, {"book2.txt", "\x81\r\nef\n"}}));
}

// In GBK a line break counts only where its first byte begins a character.
TEST(LineEndsTest, GbkLineBreaksAreWholeCharacters) {
  const struct {
    const char* bytes;
    bool crlf, lf;
  } cases[] = {
      {"ab\r\n", true, true},
      {"\r\nab", true, true},
      {"\x81\r\n", false, true},     // 81 0D is one character; the 0A after it stands alone
      {"\x81\x81\r\n", true, true},  // one character, then the line break
      {"\x81\x81\x81\r\n", false, true},
      {"\x81"
       "A\r\n",
       true, true},
      {"\x81\nab\n", false, true},
      {"\x81\r\n\n", false, true},
      {"\x81\r\nx\r\n", true, true},  // the second one is whole
  };
  for (const auto& c : cases) {
    const LineEnds ends = ExactLineEnds(SharedBytes::Copy(c.bytes), Encoding::kGbk, {true, true});
    EXPECT_EQ(ends.crlf, c.crlf) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(ends.lf, c.lf) << ::testing::PrintToString(std::string(c.bytes));
  }
}

// A book on disk is read a piece at a time (128 KiB): runs of two-byte characters and line
// breaks that cross from one piece to the next are told as in one piece.
TEST_F(SplitPreviewTest, GbkLineBreaksAcrossPiecesOfTheBook) {
  constexpr size_t kPiece = 128 << 10;
  const struct {
    std::string bytes;
    bool crlf, lf;
  } cases[] = {
      {std::string(kPiece - 1, 'a') + "\r\n", true, true},  // CR ends one piece, LF begins the next
      // Built by appending: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
      {std::string("a").append(kPiece - 1, '\x81').append("\r\n"), false, true},  // odd: 81 0D
      {std::string("a").append(kPiece, '\x81').append("\r\n"), true, true},       // an even run
      {std::string(kPiece + 5, '\x81') + "\n", false, false},                     // 81 0A
  };
  for (const auto& c : cases) {
    FileError error = kNoFileError;
    const std::optional<SharedBytes> book =
        ReadWholeFile(dir_.Write("book.txt", c.bytes), &error, nullptr);
    ASSERT_TRUE(book);
    const LineEnds ends = ExactLineEnds(*book, Encoding::kGbk, {true, true});
    EXPECT_EQ(ends.crlf, c.crlf) << c.bytes.size();
    EXPECT_EQ(ends.lf, c.lf) << c.bytes.size();
  }
}

TEST_F(SplitPreviewTest, ChaptersAheadOfATrailingCtrlZAreAllWritten) {
  SplitRequest request;
  request.book =
      dir_.Write("book.txt", "\xb5\xda\x31\xd5\xc2\r\nabc\r\n\xb5\xda\x32\xd5\xc2\r\n\xa1\x1a");
  request.cut = CutRule{CutRule::Kind::kChapters, 1};
  ASSERT_EQ(Split(request).kind, SplitResult::Kind::kWritten);
  EXPECT_EQ(Parts("book.txt"),
            (Files{{"book1.txt", kHeader + "\r\n\xb5\xda\x31\xd5\xc2\r\nabc\r\n"},
                   {"book2.txt", "\xb5\xda\x32\xd5\xc2\r\n\xa1\x1a"}}));
}

}  // namespace
}  // namespace quorvella

namespace quorvella {
namespace {

// Sizes as a reader says them: exact where the size is whole in a unit (binary first), else one
// decimal rounded down, so that a size just over a limit never reads as the limit.
TEST(PreviewNotesTest, SizesAreSaidInTheirUnits) {
  const std::pair<int64_t, const char*> cases[] = {
      {1023, "1023 字节"},         {1024, "1 KiB"},      {1536, "1.5 KiB"}, {2 << 20, "2 MiB"},
      {(2 << 20) + 1, "2.0 MiB"},  {2516582, "2.3 MiB"}, {2000000, "2 MB"}, {500 * 1000, "500 KB"},
      {int64_t{3} << 30, "3 GiB"},
  };
  for (const auto& [bytes, said] : cases) EXPECT_EQ(SizeSaid(bytes), said) << bytes;
}

// Long lists name their first entries and count the rest: 20 chapters larger than the size, 5
// files replaced or left.
TEST(PreviewNotesTest, LongListsNameTheFirstAndCountTheRest) {
  const std::vector<OversizedChapter> twenty(20, OversizedChapter{"第1章", 300, 200});
  EXPECT_EQ(OversizedNotes(twenty).size(), 20u);
  std::vector<OversizedChapter> more = twenty;
  more.push_back(more.back());
  const std::vector<std::string> notes = OversizedNotes(more);
  ASSERT_EQ(notes.size(), 21u);
  EXPECT_EQ(notes.back(), "  另有 1 章超过，各自单独成为一份");
  EXPECT_EQ(notes.front(), "第1章 有 300 字节，超过 200 字节，单独成为一份");

  SplitPreview preview;
  for (int i = 1; i <= 5; ++i) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
    preview.replaced.push_back(T(std::string("novel").append(std::to_string(i)).append(".txt")));
  }
  EXPECT_EQ(ExistingFileNotes(preview).front(),
            "会替换已有的 5 个文件：novel1.txt、novel2.txt、novel3.txt、novel4.txt、novel5.txt");
  preview.replaced.push_back(T("novel6.txt"));
  EXPECT_EQ(ExistingFileNotes(preview).front(),
            "会替换已有的 6 个文件：novel1.txt、novel2.txt、novel3.txt、novel4.txt、novel5.txt 等");
}

}  // namespace
}  // namespace quorvella
