#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "split/cuts/split_tuning.h"
#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
#include "split/job/result_messages.h"
#include "split_book_fixture.h"
#include "test_support.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

std::string B(const char* bytes, size_t size) {
  return std::string(bytes, size);
}

std::string Utf16(const std::string& utf8, bool big_endian) {
  return testing::Utf16OfUtf8(utf8, big_endian);
}

const std::string kUtf8Header = "本书使用<Quorvella>分割";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

class SplitEncodingsTest : public SplitBookTest {
 protected:
  // Splits `book` into `count` parts and gives them in order.
  std::vector<std::string> Split(const std::string& book, int count,
                                 std::optional<Encoding> chosen = std::nullopt,
                                 const SplitTuning& tuning = {}) {
    RemoveParts();
    SplitRun run(dir_.Write("novel.txt", book), T(std::to_string(count)));
    run.request.encoding = chosen;
    run.request.tuning = tuning;
    RunSplit(run);
    CloseAllFiles();
    if (!run.message().empty()) {
      ADD_FAILURE() << "refused: " << run.message().str();
      return {};
    }
    std::vector<std::string> parts;
    for (int i = 1; i <= count; ++i) {
      parts.push_back(ReadFileBytes(dir_.path() / ("novel" + std::to_string(i) + ".txt")));
    }
    return parts;
  }

  // The message a split refused with; nothing was written.
  Text Refusal(const std::string& book, int count, std::optional<Encoding> chosen,
               const SplitTuning& tuning = {}) {
    RemoveParts();
    const Text path = dir_.Write("novel.txt", book);
    SplitRun run(path, T(std::to_string(count)));
    run.request.encoding = chosen;
    run.request.tuning = tuning;
    RunSplit(run);
    CloseAllFiles();
    EXPECT_TRUE(Parts().empty());
    if (run.message().empty()) {
      ADD_FAILURE() << "not refused";
      return {};
    }
    EXPECT_EQ(run.book_box(), path);
    return run.message();
  }
};

// Lines of three Chinese characters are nine bytes in UTF-8, and "\r" after them once fell on
// the second byte of a two-byte character: the book was not cut at all.
TEST_F(SplitEncodingsTest, AUtf8BookIsCutEvenlyAtItsLineEnds) {
  std::string book;
  for (int i = 0; i < 20000; ++i) book += "一二三\r\n";
  const std::vector<std::string> parts = Split(book, 4);
  ASSERT_EQ(parts.size(), 4u);
  const std::string line = "一二三\r\n";
  const size_t quarter = book.size() / 4;
  // Each cut is at the first line break at or after its quarter.
  const size_t sizes[] = {quarter - quarter % line.size() + line.size() - 2, quarter, quarter};
  std::string joined;
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(parts[i].starts_with(kUtf8Header)) << i;
    const std::string content = parts[i].substr(kUtf8Header.size());
    EXPECT_NEAR(static_cast<double>(content.size()), static_cast<double>(sizes[i]),
                static_cast<double>(line.size()))
        << i;
    joined += content;
  }
  EXPECT_FALSE(parts[3].starts_with(kUtf8Header));
  EXPECT_EQ(joined + "\r\n" + parts[3], book);
}

// A book with a mark gives every part the mark first, the header after it.
TEST_F(SplitEncodingsTest, EveryPartOfAMarkedBookBeginsWithTheMark) {
  const std::string text = "第一章\r\n一二三\r\n四五六七\r\n八九\r\n";
  const std::vector<std::string> parts = Split(kUtf8Mark + text, 3);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], kUtf8Mark + kUtf8Header + "第一章\r\n一二三");
  EXPECT_EQ(parts[1], kUtf8Mark + kUtf8Header + "\r\n四五六七");
  EXPECT_EQ(parts[2], kUtf8Mark + "八九\r\n");
}

// UTF-16 books, with a mark and without, in both byte orders: headed in UTF-16, cut at whole
// "\r\n" units. 一 (U+4E00) holds a 0 byte; 上 (U+4E0A) a 0A byte that is no line break.
TEST_F(SplitEncodingsTest, Utf16BooksAreCutAtTheirOwnLineEnds) {
  const std::string text = "第1章\r\n一上二\r\n上上上上\r\n一一\r\n";
  for (const bool big_endian : {false, true}) {
    for (const bool marked : {false, true}) {
      SCOPED_TRACE(std::string(big_endian ? "BE" : "LE") + (marked ? ", marked" : ""));
      const std::string mark = !marked ? "" : big_endian ? "\xFE\xFF" : "\xFF\xFE";
      const auto u = [big_endian](const std::string& utf8) { return Utf16(utf8, big_endian); };
      const std::vector<std::string> parts = Split(mark + u(text), 3);
      ASSERT_EQ(parts.size(), 3u);
      EXPECT_EQ(parts[0], mark + u(kUtf8Header) + u("第1章\r\n一上二"));
      EXPECT_EQ(parts[1], mark + u(kUtf8Header) + u("\r\n上上上上"));
      EXPECT_EQ(parts[2], mark + u("一一\r\n"));
    }
  }
}

// A UTF-16 book's text ends at its first 0000 unit; only 0 and Ctrl-Z may follow it.
TEST_F(SplitEncodingsTest, AUtf16BookEndsAtAZeroUnit) {
  const std::string text = Utf16("第1章\r\n一上二\r\n", false);
  const std::vector<std::string> parts = Split("\xFF\xFE" + text + B("\0\0\0\0\x1a", 5), 1);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], "\xFF\xFE" + Utf16(kUtf8Header, false) + text);
  EXPECT_EQ(Refusal("\xFF\xFE" + text + B("\0\0a\0", 4), 2, std::nullopt), kNotPlainTextMessage);
  // A unit of two Ctrl-Z bytes is a character (U+1A1A), not padding: it would be lost.
  EXPECT_EQ(Refusal("\xFF\xFE" + text + B("\0\0\x1a\x1a", 4), 2, std::nullopt),
            kNotPlainTextMessage);

  // Bare "\n" line ends, found in the text before the padding.
  const std::string lf_text = Utf16("第1章\n一上二\n三四\n五六七\n", true);
  const std::string header = "\xFE\xFF" + Utf16(kUtf8Header, true);
  const std::vector<std::string> lf_parts = Split("\xFE\xFF" + lf_text + B("\0\0", 2), 2);
  ASSERT_EQ(lf_parts.size(), 2u);
  ASSERT_TRUE(lf_parts[0].starts_with(header));
  ASSERT_TRUE(lf_parts[1].starts_with("\xFE\xFF"));
  EXPECT_EQ(lf_parts[0].substr(header.size()) + Utf16("\n", true) + lf_parts[1].substr(2), lf_text);
}

// Books that are not UTF-8 and UTF-16 after all keep what they had: a GBK book padded with 0
// bytes, one with a stray 0 byte, and a UTF-8 book with one broken byte are split as GBK books,
// byte for byte as when GBK is chosen.
TEST_F(SplitEncodingsTest, BooksThatAreNeitherKeepTheCodePagesSplit) {
  const std::string gbk = "\xb5\xda\xd2\xbb\xd5\xc2\r\n\xd6\xd0\xce\xc4\r\nabc\r\n";
  const std::string broken = "第一章\r\n一二三\xE4\xB8\r\n四五六\r\n";
  for (const std::string& book : {gbk + B("\0\0\0", 3), broken}) {
    const std::vector<std::string> parts = Split(book, 3);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[0].starts_with(kHeader));
    EXPECT_TRUE(parts == Split(book, 3, Encoding::kGbk));
  }
  EXPECT_EQ(Refusal(gbk + B("\0", 1) + gbk, 2, std::nullopt), kNotPlainTextMessage);
}

// The whole book decides, not its start: plain ASCII for longer than the start that is looked
// at, then Chinese in UTF-8, makes a UTF-8 book; a UTF-8 start with a broken byte after it, a
// GBK one.
TEST_F(SplitEncodingsTest, TheWholeBookDecidesNotItsStart) {
  std::string ascii;
  while (ascii.size() < (65u << 10)) ascii += "Chapter one, in which nothing happens.\r\n";
  const std::string book = ascii + "一二三\r\n四五六\r\n";
  const std::vector<std::string> parts = Split(book, 2);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(parts[0].starts_with(kUtf8Header));
  EXPECT_EQ(parts[0].substr(kUtf8Header.size()) + "\r\n" + parts[1], book);

  std::string utf8;
  while (utf8.size() < (65u << 10)) utf8 += "一二三\r\n";
  const std::vector<std::string> gbk_parts = Split(utf8 + "\xE4\r\n", 2);
  ASSERT_EQ(gbk_parts.size(), 2u);
  EXPECT_TRUE(gbk_parts[0].starts_with(kHeader));
  EXPECT_TRUE(gbk_parts == Split(utf8 + "\xE4\r\n", 2, Encoding::kGbk));
}

// Cut by chapters, the book is looked at while its headings are looked for, and the parts are
// copied without another look: what that look finds must decide as the writers' look does.
TEST_F(SplitEncodingsTest, ByChaptersTheLookAtTheBookDecidesAsWhenCutIntoACount) {
  std::string ascii;
  while (ascii.size() < (65u << 10)) ascii += "Chapter one, in which nothing happens.\r\n";
  const std::string gbk_chapters =
      "\xb5\xda\x31\xd5\xc2\r\nA\r\n\xb5\xda\x32\xd5\xc2\r\nB\r\n";  // 第1章 A 第2章 B
  struct Case {
    std::string bytes;
    std::optional<Encoding> chosen;
    Files parts;     // when it is split
    Text refusal{};  // when it is not
  } cases[] = {
      // Plain ASCII for longer than the start looked at, then UTF-8: a UTF-8 book.
      {ascii + "第1章\r\n一二三\r\n第2章\r\n四五六\r\n",
       std::nullopt,
       {{"novel1.txt", kUtf8Header + "\r\n" + ascii + "第1章\r\n一二三\r\n"},
        {"novel2.txt", "第2章\r\n四五六\r\n"}}},
      // Padding after the text is left out.
      {gbk_chapters + B("\x1a\x1a\0\0", 4),
       std::nullopt,
       {{"novel1.txt", kHeader + "\r\n\xb5\xda\x31\xd5\xc2\r\nA\r\n"},
        {"novel2.txt", "\xb5\xda\x32\xd5\xc2\r\nB\r\n"}}},
      {"\xb5\xda\x31\xd5\xc2\r\nA\x1a" + gbk_chapters, std::nullopt, {}, kNotPlainTextMessage},
      {"第1章\r\n一\xff\r\n第2章\r\n",
       Encoding::kUtf8,
       {},
       G("文件不是有效的 UTF-8 文本，无法按 UTF-8 分割！")},
  };
  for (const Case& c : cases) {
    RemoveParts();
    SplitRun run(dir_.Write("novel.txt", c.bytes), T(""));
    run.request.encoding = c.chosen;
    run.request.cut = CutRule{CutRule::Kind::kChapters, 1};
    RunSplit(run);
    CloseAllFiles();
    if (c.refusal.empty()) {
      EXPECT_TRUE(run.message().empty()) << run.message().str();
    } else {
      ASSERT_FALSE(run.message().empty());
      EXPECT_EQ(run.message(), c.refusal);
    }
    EXPECT_EQ(Parts(), c.parts);
  }
}

// An encoding the user chose must be the book's: a mark that says otherwise, or a book that is
// not valid in it, is refused before anything is written.
TEST_F(SplitEncodingsTest, AChosenEncodingTheBookIsNotInIsRefused) {
  const std::string gbk = "\xb5\xda\xd2\xbb\xd5\xc2\r\n\xd6\xd0\xce\xc4\r\n";
  const std::string utf8 = "第一章\r\n一二三\r\n";
  EXPECT_EQ(Refusal(gbk, 2, Encoding::kUtf8), G("文件不是有效的 UTF-8 文本，无法按 UTF-8 分割！"));
  EXPECT_EQ(Refusal(kUtf8Mark + utf8, 2, Encoding::kGbk),
            G("文件开头的字节顺序标记表明它是 UTF-8 文本，与指定的 GBK 不符，无法分割！"));
  EXPECT_EQ(Refusal("\xFF\xFE" + Utf16(utf8, false), 2, Encoding::kUtf16Be),
            G("文件开头的字节顺序标记表明它是 UTF-16LE 文本，与指定的 UTF-16BE 不符，"
              "无法分割！"));
  EXPECT_EQ(Refusal(gbk + "a", 2, Encoding::kUtf16Le),
            G("文件不是有效的 UTF-16LE 文本，无法按 UTF-16LE 分割！"));
  // A lone surrogate is no UTF-16.
  EXPECT_EQ(Refusal(Utf16(utf8, false) + B("\x00\xD8", 2), 2, Encoding::kUtf16Le),
            G("文件不是有效的 UTF-16LE 文本，无法按 UTF-16LE 分割！"));
  // Chosen, an encoding needs no proof: plain ASCII is UTF-8, an unmarked book UTF-16.
  EXPECT_EQ(Split("abc\r\ndef\r\n", 2, Encoding::kUtf8)[0], kUtf8Header + "abc\r\ndef");
  EXPECT_EQ(Split(Utf16("一\r\n二\r\n三", true), 2, Encoding::kUtf16Be)[0],
            Utf16(kUtf8Header + "一\r\n二", true));
}

// 本書使用<Quorvella>分割 in Big5, written by hand.
const std::string kBig5Header = "\xa5\xbb\xae\xd1\xa8\xcf\xa5\xce<Quorvella>\xa4\xc0\xb3\xce";

std::string Big5(const std::string& utf8) {
  return Big5FromUtf8(utf8).value();
}

std::string Gbk(const std::string& utf8) {
  return std::string(FromUtf8(utf8).value().view());
}

// Big5 is told from GBK by which reading makes more common characters, however short the book
// or far into it the first Chinese character; GBK wins when neither clearly does, and a book
// not in Big5's form, or with more than a few characters of its extensions other than Hong
// Kong's, is never Big5.
TEST_F(SplitEncodingsTest, Big5IsToldFromGbkByItsCommonCharacters) {
  std::string long_big5;
  std::string long_simplified;
  std::string long_traditional;
  std::string with_extensions;  // Big5 books hold a few characters of Big5's extensions
  std::string with_many_extensions;
  std::string cantonese;  // Hong Kong's characters, one in ten: 佢哋嘅嘢 (哋 嘅 嘢 in HKSCS)
  // A licence in English longer than the start looked at first, then the book.
  std::string english_first;
  while (english_first.size() < (96 << 10)) english_first += "Permission is granted to copy.\r\n";
  for (int i = 0; i < 3000; ++i) {
    cantonese += Big5("佢") + "\x92\x5d\x9d\xef\x9d\xcf" + Big5("，我們的書是他說的。\r\n");
    long_big5 += Big5("第" + std::to_string(i) + "章 他說：「這是我們的書，許功蓋。」\r\n");
    with_extensions += Big5("他說：「") + (i % 100 == 0 ? "\x8b\xd0" : "") + Big5("這是書。」\r\n");
    with_many_extensions +=
        Big5("他說：「") + (i % 5 == 0 ? "\x85\xd0" : "") + Big5("這是書。」\r\n");
    long_simplified += Gbk("第" + std::to_string(i) + "章 他说：“这是我们的书。”\r\n");
    long_traditional += Gbk("第" + std::to_string(i) + "章 他說：「這是我們的書。」\r\n");
  }
  english_first += long_big5;
  const struct {
    const char* name;
    std::string bytes;
    Encoding decided;
  } cases[] = {
      {"a short Big5 book", Big5("許功蓋\r\n"), Encoding::kBig5},
      // Short books, told by how many common characters each reading makes.
      {"two Big5 characters", Big5("跟前"), Encoding::kBig5},
      {"a short Big5 line", Big5("淡，飢飽無傷。"), Encoding::kBig5},
      {"a Big5 line that reads as two common GBK characters", Big5("什麼來撞屍遊魂！”香菱"),
       Encoding::kBig5},
      {"one simplified GBK character", Gbk("人"), Encoding::kGbk},
      {"two traditional GBK characters", Gbk("這是"), Encoding::kGbk},
      {"a Big5 book after an English licence", english_first, Encoding::kBig5},
      {"a Cantonese Big5 book", cantonese, Encoding::kBig5},
      {"a long Big5 book", long_big5, Encoding::kBig5},
      {"a Big5 book with a few extension characters", with_extensions, Encoding::kBig5},
      {"more extension characters than a Big5 book holds", with_many_extensions, Encoding::kGbk},
      {"a short simplified GBK book", Gbk("第一章 我们\r\n"), Encoding::kGbk},
      {"a long simplified GBK book", long_simplified, Encoding::kGbk},
      {"a short traditional GBK book", Gbk("他說這是我們的書\r\n"), Encoding::kGbk},
      {"a long traditional GBK book", long_traditional, Encoding::kGbk},
      // Valid in both, too few characters to tell: the system's own code page.
      {"one character", "\xbf\x5c\r\n", Encoding::kGbk},
      // Common Big5 characters, but a first byte Big5 does not have (GBK's 0x81).
      {"not valid Big5", Big5("許功蓋他說") + "\x81\x40\r\n", Encoding::kGbk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitRequest request;
    request.book = dir_.Write("novel.txt", c.bytes);
    request.cut = CountCut{T("2")};
    const SplitResult result = Preview(request);
    ASSERT_EQ(result.kind, SplitResult::Kind::kPreviewed) << ResultMessage(result, 20).str();
    EXPECT_EQ(result.preview.form.encoding, c.decided);
    EXPECT_EQ(result.preview.source, FormSource::kBytes);
  }
}

// A Big5 book is cut at whole line breaks only, though second bytes are "\\", "@" or "|";
// every part but the last begins with the Big5 header.
TEST_F(SplitEncodingsTest, Big5BooksAreCutAtWholeLineBreaksWithTheirOwnHeader) {
  std::string book;
  for (int i = 0; i < 40; ++i) book += Big5("許功蓋") + "\xa4\x40\xa4\x7c" + Big5("許") + "\r\n";
  for (int count = 2; count <= 12; ++count) {
    SCOPED_TRACE(count);
    const std::vector<std::string> parts = Split(book, count);
    ASSERT_EQ(parts.size(), static_cast<size_t>(count));
    std::string joined;
    for (int i = 0; i + 1 < count; ++i) {
      ASSERT_TRUE(parts[i].starts_with(kBig5Header)) << i;
      const std::string content = parts[i].substr(kBig5Header.size());
      if (i > 0) {
        EXPECT_TRUE(content.starts_with("\r\n")) << i;
      }
      joined += content;
    }
    EXPECT_EQ(joined + "\r\n" + parts.back(), book);
  }
}

// Chosen by name (big5, or cp950), a book must be Big5; its traditional headings cut it by
// chapters.
TEST_F(SplitEncodingsTest, Big5ChosenByNameAndCutByChapters) {
  const std::string book = Big5("序\r\n第一章 開始\r\n許功蓋\r\n第二節 結束\r\n後記\r\n");
  EXPECT_EQ(Split(book, 2, Encoding::kBig5)[0].substr(0, kBig5Header.size()), kBig5Header);
  EXPECT_EQ(Refusal("abc\r\n\xb3\x5c\xff\x40\r\n", 2, Encoding::kBig5),
            G("文件不是有效的 Big5 文本，无法按 Big5 分割！"));

  SplitRequest request;
  request.book = dir_.Write("novel.txt", book);
  request.cut = CutRule{CutRule::Kind::kChapters, 1};
  ASSERT_EQ(quorvella::Split(request).kind, SplitResult::Kind::kWritten);
  // 序 alone on its line is a heading; the header is a line of its own, ended as the book's
  // lines are.
  EXPECT_EQ(Parts(), (Files{{"novel1.txt", kBig5Header + Big5("\r\n序\r\n")},
                            {"novel2.txt", kBig5Header + Big5("\r\n第一章 開始\r\n許功蓋\r\n")},
                            {"novel3.txt", kBig5Header + Big5("\r\n第二節 結束\r\n")},
                            {"novel4.txt", Big5("後記\r\n")}}));
}

// A book named Big5 is checked whole, a piece at a time: a character whose bytes fall in two
// pieces is one character, its second byte no first byte, whatever the pieces' size.
TEST_F(SplitEncodingsTest, ANamedBig5BookIsCheckedByWholeCharactersAcrossThePiecesRead) {
  // 章 is B3 B9: its second byte read as a first would take the CR after it for a second byte.
  const std::string valid =
      std::string("a") + Big5("許功蓋\r\n第一章\r\n") + "bc" + Big5("開始章\r\n");
  // A first byte followed by 0x30 is no character.
  const std::string invalid = std::string("ab") + Big5("許功") + "\xa4\x30" + Big5("蓋\r\n");
  const std::vector<std::string> whole = Split(valid, 2, Encoding::kBig5);
  for (const int32_t piece : {1, 2, 3, 7}) {
    SCOPED_TRACE(piece);
    const SplitTuning tuning{.buffer_bytes = piece};
    EXPECT_EQ(Split(valid, 2, Encoding::kBig5, tuning), whole);
    EXPECT_EQ(Refusal(invalid, 2, Encoding::kBig5, tuning),
              G("文件不是有效的 Big5 文本，无法按 Big5 分割！"));
  }
}

// One rule for where a share is cut, in every encoding: at the first whole line break whose
// first byte is at or after the share (byte size × i of the text, counted from 1), never at one
// that begins before it, however close; in UTF-16 the share may fall on a unit's second byte.
TEST_F(SplitEncodingsTest, EveryEncodingCutsAtTheFirstLineBreakAtOrAfterTheShare) {
  // 20 characters of text in two parts: the first line break begins `offset` characters after
  // the 10th (-1: one before), the second later.
  for (const int offset : {-2, -1, 0, 1}) {
    std::u32string text(static_cast<size_t>(9 + offset), U'A');
    text += U"\r\n";
    text += std::u32string(20 - text.size() - 4, U'B');
    text += U"\r\nCC";
    for (const bool utf16 : {false, true}) {
      SCOPED_TRACE(std::to_string(offset) + (utf16 ? " UTF-16LE" : " UTF-8/GBK"));
      std::string bytes;
      for (const char32_t c : text) bytes += static_cast<char>(c);  // ASCII only
      const size_t unit = utf16 ? 2 : 1;
      if (utf16) bytes = testing::Utf16Of(text, false);
      const size_t share = bytes.size() / 2 - 1;  // 0-based
      const size_t first = static_cast<size_t>(9 + offset) * unit;
      const size_t cut = first >= share ? first : bytes.size() - 4 * unit;
      const std::vector<std::string> parts =
          Split(bytes, 2, utf16 ? std::optional(Encoding::kUtf16Le) : std::nullopt);
      ASSERT_EQ(parts.size(), 2u);
      const std::string header = utf16 ? testing::Utf16OfUtf8(kUtf8Header, false) : kHeader;
      EXPECT_EQ(parts[0], header + bytes.substr(0, cut));
      EXPECT_EQ(parts[1], bytes.substr(cut + 2 * unit));
    }
  }
}

}  // namespace
}  // namespace quorvella

namespace quorvella {
namespace {

// A two-byte code page's lines decode as the system's converter reads them: every two-byte code
// in one line, a line with a code the quick table lacks (GB18030's four-byte ones), and as many
// characters as there is room for.
TEST(CodecTest, TwoByteCodePagesDecodeAsTheSystemConverts) {
  for (const Encoding encoding : {Encoding::kGbk, Encoding::kBig5}) {
    SCOPED_TRACE(Codec::Of(encoding).name());
    const auto converted = [encoding](const std::string& bytes) {
      return encoding == Encoding::kBig5 ? Big5ToUtf8(bytes) : ToUtf8(Text::Copy(bytes));
    };
    const auto decoded = [encoding](const std::string& bytes, size_t room) {
      std::u32string characters(room, U'\0');
      const std::optional<size_t> count =
          Codec::Of(encoding).Decode(bytes, characters.data(), room);
      return count ? std::optional(characters.substr(0, *count)) : std::nullopt;
    };
    const auto as_utf32 = [](const std::string& utf8) {
      std::u32string characters(utf8.size(), U'\0');
      characters.resize(DecodeUtf8(utf8, characters.data(), characters.size()).value());
      return characters;
    };
    std::string every;
    size_t differ = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        const std::string code = {static_cast<char>(lead), static_cast<char>(trail), 'a'};
        const std::optional<std::string> utf8 = converted(code);
        if (!utf8) continue;
        every += code;
        differ += decoded(code, 8) != as_utf32(*utf8) ? 1 : 0;
      }
    }
    EXPECT_EQ(differ, 0u);
    ASSERT_GT(every.size(), 50000u);
    // Big5's converter reads a line of Hong Kong's characters and those only CP950 has as none.
    if (encoding == Encoding::kGbk) {
      EXPECT_EQ(decoded(every, every.size()), as_utf32(converted(every).value()));
    }
    EXPECT_EQ(decoded(every, 3), decoded(every.substr(0, 6), 8).value().substr(0, 3));
    EXPECT_EQ(decoded("ab\xff", 8), std::nullopt);
  }
  if (testing::HasGb18030()) {
    const std::string four_byte(FromUtf8("第𠀀章")->view());
    std::u32string characters(8, U'\0');
    EXPECT_EQ(Codec::Of(Encoding::kGbk).Decode(four_byte, characters.data(), 8), 3u);
    EXPECT_EQ(characters.substr(0, 3), U"第𠀀章");
  }
}

// The forms of a character are every code Decode reads as it: in GBK every one- and two-byte
// code that decodes to it alone (a code page may give a character two) and its four-byte one;
// one in Unicode; none told in Big5, whose lines the converter may read otherwise.
TEST(CodecTest, FormsOfACharacterAreEveryCodeReadAsIt) {
  const Codec& gbk = Codec::Of(Encoding::kGbk);
  std::map<char32_t, std::set<std::string>> read_as;
  const auto read = [&](const std::string& code) {
    char32_t characters[2] = {};  // a code read as one character, not two
    if (gbk.Decode(code, characters, 2) == std::optional<size_t>(1)) {
      read_as[characters[0]].insert(code);
    }
  };
  for (int lead = 0x01; lead <= 0xFF; ++lead) {
    read(std::string(1, static_cast<char>(lead)));
    for (int trail = 0x40; lead >= 0x80 && trail <= 0xFE; ++trail) {
      read({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  for (const char32_t c : std::u32string(U"第C€〇・～")) {
    std::set<std::string> short_forms;
    for (const std::string& form : gbk.FormsOf(c)) {
      if (form.size() <= 2) short_forms.insert(form);
    }
    EXPECT_EQ(short_forms, read_as[c]) << static_cast<uint32_t>(c);
  }
  if (testing::HasGb18030()) {
    EXPECT_EQ(gbk.FormsOf(U'𠀀'), std::vector<std::string>{"\x95\x32\x82\x36"});
  }
  EXPECT_EQ(Codec::Of(Encoding::kUtf8).FormsOf(U'第'), std::vector<std::string>{"\xE7\xAC\xAC"});
  EXPECT_EQ(Codec::Of(Encoding::kUtf16Le).FormsOf(U'第'), std::vector<std::string>{"\x2C\x7B"});
  EXPECT_EQ(Codec::Of(Encoding::kUtf16Be).FormsOf(U'第'), std::vector<std::string>{"\x7B\x2C"});
  EXPECT_TRUE(Codec::Of(Encoding::kBig5).FormsOf(U'第').empty());
}

}  // namespace
}  // namespace quorvella
