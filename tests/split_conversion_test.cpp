#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "split/encodings/codec.h"
#include "split/encodings/output_encoding.h"
#include "split/encodings/transcoder.h"
#include "split_book_fixture.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

const OutputEncoding kOutputEncodings[] = {OutputEncoding::kUtf8,   OutputEncoding::kUtf8Marked,
                                           OutputEncoding::kGbk,    OutputEncoding::kGb18030,
                                           OutputEncoding::kBig5,   OutputEncoding::kUtf16Le,
                                           OutputEncoding::kUtf16Be};

// UTF-8 in an output encoding, as the system's converter writes it, without a mark.
std::string In(OutputEncoding to, const std::string& utf8) {
  return Codec::Of(OutputForm(to).encoding).FromUtf8(utf8).value();
}

// A book of `chapters` chapters of characters both Chinese code pages hold, each of 40 lines.
std::string Chapters(int chapters) {
  std::string book;
  for (int chapter = 1; chapter <= chapters; ++chapter) {
    book += "第" + std::to_string(chapter) + "章 漢字\r\n";
    for (int line = 0; line < 40; ++line) book += "　　正文，漢字。ABC\r\n";
  }
  return book;
}

class SplitConversionTest : public SplitBookTest {
 protected:
  // Splits the book `bytes` (`utf8` in its encoding) one chapter to a part into `to`, reading
  // and copying it a few bytes at a time; the preview first, whose sizes must be the parts'.
  void ExpectConverted(const std::string& bytes, const std::string& utf8, OutputEncoding to) {
    RemoveParts();
    const Text path = dir_.Write("novel.txt", bytes);
    SplitRun preview(path, T(""));
    preview.request.cut = CutRule{CutRule::Kind::kChapters, 1};
    preview.request.to = to;
    preview.request.tuning = {.chunk_bytes = 100, .buffer_bytes = 7, .least_system_copy = 1};
    preview.preview_only = true;
    RunSplit(preview);
    ASSERT_TRUE(preview.message().empty()) << preview.message().str();
    SplitRun run = preview;
    run.preview_only = false;
    RunSplit(run);
    ExpectSplitDone(run);
    CloseAllFiles();
    const BookForm form = OutputForm(to);
    const Codec& codec = Codec::Of(form.encoding);
    const Files parts = Parts();
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_EQ(preview.result.preview.parts.size(), 3u);
    std::string joined;
    size_t i = 0;
    for (const auto& [name, part] : parts) {
      const std::string prefix(codec.Prefix(form.marked, i + 1 < parts.size(), HeaderBreak::kCrlf));
      ASSERT_EQ(part.substr(0, prefix.size()), prefix) << name;
      joined += part.substr(prefix.size());
      EXPECT_EQ(preview.result.preview.parts[i].size, static_cast<int64_t>(part.size())) << name;
      ++i;
    }
    EXPECT_EQ(joined, In(to, utf8));
  }
};

// A book in each encoding into each other: every part in the encoding asked for, its header
// and mark as a book of that encoding has them, the text as the system's converter writes it,
// however the part is read and copied.
TEST_F(SplitConversionTest, PartsAreWrittenInTheEncodingAskedFor) {
  const std::string utf8 = Chapters(3);
  const struct {
    const char* what;
    std::string bytes;
  } books[] = {
      {"GBK", G(utf8).str()},
      {"Big5", Big5FromUtf8(utf8).value()},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16LE with its mark", "\xFF\xFE" + testing::Utf16OfUtf8(utf8, false)},
      {"UTF-16BE", testing::Utf16OfUtf8(utf8, true)},
  };
  for (const auto& book : books) {
    for (const OutputEncoding to : kOutputEncodings) {
      SCOPED_TRACE(std::string(book.what) + " into " + OutputEncodingName(to));
      ExpectConverted(book.bytes, utf8, to);
    }
  }
}

// A character the encoding asked for cannot hold stops the split before any part is put in
// place, and the preview alike, naming the character, its line and its part; so do bytes that
// are no character of the book's encoding.
TEST_F(SplitConversionTest, WhatCannotBeConvertedStopsTheSplitWithNothingWritten) {
  const struct {
    std::string book;
    std::optional<Encoding> chosen;
    OutputEncoding to;
    std::string message;
  } cases[] = {
      // The character is shown where the system's code page holds it (not where that is GBK,
      // as under Wine).
      {Chapters(2) + "第3章 尾\r\n笑😀\r\n", Encoding::kUtf8, OutputEncoding::kGbk,
       std::string("第 84 行（novel3.txt）的") + (FromUtf8("😀") ? "“😀”（U+1F600）" : "U+1F600") +
           "无法用 GBK 表示，没有写入任何文件。"},
      {Chapters(2) + "第3章 尾\r\n这是简体\r\n", Encoding::kUtf8, OutputEncoding::kBig5,
       "第 84 行（novel3.txt）的“这”（U+8FD9）无法用 Big5 表示，没有写入任何文件。"},
      {G(Chapters(1)).str() + "\x80" + "x\r\n" + G("第2章 尾\r\n").str(), Encoding::kGbk,
       OutputEncoding::kUtf8,
       "第 42 行（novel1.txt）的字节 80 78 不是 GBK 字符，无法转换，没有写入任何文件。"},
  };
  for (const auto& c : cases) {
    for (const bool preview : {true, false}) {
      SCOPED_TRACE(c.message + (preview ? " (preview)" : ""));
      RemoveParts();
      const Text path = dir_.Write("novel.txt", c.book);
      SplitRun run(path, T(""));
      run.request.cut = CutRule{CutRule::Kind::kChapters, 1};
      run.request.encoding = c.chosen;
      run.request.to = c.to;
      run.preview_only = preview;
      RunSplit(run);
      CloseAllFiles();
      EXPECT_EQ(run.result.kind, SplitResult::Kind::kRefused);
      EXPECT_EQ(ToUtf8(run.message()).value_or("?"), c.message);
      EXPECT_TRUE(Parts().empty());
      EXPECT_EQ(dir_.Names(), std::vector<std::string>{"novel.txt"});
    }
  }
}

// What a conversion writes is the same on every system: the bytes here are the ones both
// systems' converters write for these characters (Big5 without the simplified ones it lacks).
// GB18030's four-byte codes only where the system has GB18030 (Wine 8 lacks code page 54936).
TEST(ConversionBytesTest, EverySystemWritesTheSameBytes) {
  const bool has_gb18030 = FromUtf8("¥").has_value();
  const struct {
    OutputEncoding to;
    const char* utf8;
    std::string bytes;
    bool needs_gb18030;
  } cases[] = {
      {OutputEncoding::kUtf8, "A汉漢，😀", "A\xE6\xB1\x89\xE6\xBC\xA2\xEF\xBC\x8C\xF0\x9F\x98\x80",
       false},
      {OutputEncoding::kUtf8Marked, "A", "A", false},
      {OutputEncoding::kGbk, "A汉漢，", "A\xBA\xBA\x9D\x68\xA3\xAC", false},
      {OutputEncoding::kGb18030, "A汉漢，", "A\xBA\xBA\x9D\x68\xA3\xAC", false},
      {OutputEncoding::kGb18030, "¥😀", "\x81\x30\x84\x36\x94\x39\xFC\x36", true},
      {OutputEncoding::kBig5, "A漢，", "A\xBA\x7E\xA1\x41", false},
      {OutputEncoding::kUtf16Le, "A汉😀", std::string("A\0\x49\x6C\x3D\xD8\x00\xDE", 8), false},
      {OutputEncoding::kUtf16Be, "A汉", std::string("\0A\x6C\x49", 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(OutputEncodingName(c.to)) + " " + c.utf8);
    if (c.needs_gb18030 && !has_gb18030) {
      std::cout << "[ SKIPPED  ] " << c.utf8 << ": no GB18030 on this system\n";
      continue;
    }
    Transcoder transcoder(Encoding::kUtf8, c.to);
    std::string out;
    Unconverted problem;
    ASSERT_TRUE(transcoder.Convert(c.utf8, out, &problem)) << problem.at;
    EXPECT_EQ(out, c.bytes);
  }
}

}  // namespace
}  // namespace quorvella
