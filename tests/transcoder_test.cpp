#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "split/encodings/codec.h"
#include "split/encodings/output_encoding.h"
#include "split/encodings/transcoder.h"
#include "split/encodings/unicode.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

// ASCII and line breaks, simplified and traditional characters, full-width marks, characters
// GB18030 writes in four bytes (one in the plane, one beyond), and an emoji.
const std::u32string kCharacters = U"Ab1\r\n汉字漢字，。　！¥𠀀😀z\n";

const Encoding kBookEncodings[] = {Encoding::kGbk, Encoding::kBig5, Encoding::kUtf8,
                                   Encoding::kUtf16Le, Encoding::kUtf16Be};
const OutputEncoding kOutputEncodings[] = {OutputEncoding::kUtf8,   OutputEncoding::kUtf8Marked,
                                           OutputEncoding::kGbk,    OutputEncoding::kGb18030,
                                           OutputEncoding::kBig5,   OutputEncoding::kUtf16Le,
                                           OutputEncoding::kUtf16Be};

// `text` in `encoding` as the system's converter writes it (GB18030 for GBK); nothing when it
// cannot.
std::optional<std::string> Written(const std::u32string& text, Encoding encoding) {
  return Codec::Of(encoding).FromUtf8(EncodeUtf8(text));
}

// `text` in an output encoding as the system's converter writes it, without the mark; nothing
// when it cannot (GBK: when a character takes four bytes of GB18030).
std::optional<std::string> Written(const std::u32string& text, OutputEncoding to) {
  const std::optional<std::string> bytes = Written(text, OutputForm(to).encoding);
  if (to == OutputEncoding::kGbk && bytes) {
    for (char32_t c : text) {
      const std::optional<std::string> one = Written(std::u32string(1, c), Encoding::kGbk);
      if (!one || one->size() > 2) return std::nullopt;
    }
  }
  return bytes;
}

// Converts `bytes` fed `piece` bytes at a time; the output, or the problem.
struct Converted {
  std::string out;
  std::optional<Unconverted> problem;
};
Converted Convert(const std::string& bytes, Encoding from, OutputEncoding to, size_t piece) {
  Transcoder transcoder(from, to);
  Converted converted;
  Unconverted problem;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    if (!transcoder.Convert(std::string_view(bytes).substr(at, piece), converted.out, &problem)) {
      converted.problem = problem;
      return converted;
    }
  }
  if (!transcoder.Finish(&problem)) converted.problem = problem;
  return converted;
}

// Every book encoding into every output encoding, fed whole and a few bytes at a time: the
// characters the output holds come out as the system's converter writes them; the first one it
// lacks stops the conversion, named with where its bytes begin.
TEST(TranscoderTest, EveryEncodingIntoEveryOther) {
  if (!Written(U"😀", Encoding::kGbk)) {
    std::cout << "[   NOTE   ] This system has no GB18030 (Wine 8 lacks code page 54936): its "
                 "code page is GBK, and the four-byte characters are ones it cannot hold.\n";
  }
  for (const Encoding from : kBookEncodings) {
    // The book holds the characters its encoding can.
    std::u32string text;
    for (char32_t c : kCharacters) {
      if (Written(std::u32string(1, c), from)) text.push_back(c);
    }
    const std::string book = Written(text, from).value();
    for (const OutputEncoding to : kOutputEncodings) {
      SCOPED_TRACE(std::string(Codec::Of(from).name()) + " into " + OutputEncodingName(to));
      size_t held = 0;  // the characters before the first the output lacks
      while (held < text.size() && Written(text.substr(held, 1), to)) ++held;
      for (const size_t piece : {book.size(), size_t{1}, size_t{3}, size_t{7}}) {
        const Converted converted = Convert(book, from, to, piece);
        if (held == text.size()) {
          ASSERT_FALSE(converted.problem) << "piece " << piece << ": at " << converted.problem->at;
          EXPECT_EQ(converted.out, Written(text, to).value()) << "piece " << piece;
          continue;
        }
        ASSERT_TRUE(converted.problem) << "piece " << piece;
        EXPECT_EQ(converted.problem->character, text[held]);
        EXPECT_EQ(converted.problem->at,
                  static_cast<int64_t>(Written(text.substr(0, held), from).value().size()));
        EXPECT_EQ(converted.out, Written(text.substr(0, held), to).value());
      }
    }
  }
}

// Bytes that are no character of the book's encoding stop the conversion too, named by their
// bytes; so does a text that ends inside a character.
TEST(TranscoderTest, BytesThatAreNoCharacter) {
  const struct {
    Encoding from;
    std::string book;
    int64_t at;
    std::string bytes;
  } cases[] = {
      {Encoding::kGbk,
       "AB\x80"
       "CD",
       2,
       "\x80"
       "C"},
      {Encoding::kGbk, "AB\xff\xa1", 2, "\xff\xa1"},
      {Encoding::kBig5, "A\xa4\x40\xa4\x20", 3, "\xa4\x20"},
      {Encoding::kUtf8, "A\xc3\x28", 1, "\xc3"},
      {Encoding::kUtf8, "A\xed\xa0\x80", 1, "\xed"},  // a surrogate
      {Encoding::kUtf16Le, std::string("A\0\x00\xdc", 4), 2, std::string("\x00\xdc", 2)},
      // Ended inside a character.
      {Encoding::kGbk, "A\xb0", 1, "\xb0"},
      {Encoding::kUtf8, "A\xe6\xb1", 1, "\xe6\xb1"},
      {Encoding::kUtf16Be, std::string("\0A\xd8\x3d", 4), 2, "\xd8\x3d"},
  };
  for (const auto& c : cases) {
    for (const size_t piece : {c.book.size(), size_t{1}}) {
      SCOPED_TRACE(::testing::PrintToString(c.book) + " piece " + std::to_string(piece));
      const Converted converted = Convert(c.book, c.from, OutputEncoding::kUtf8, piece);
      ASSERT_TRUE(converted.problem);
      EXPECT_EQ(converted.problem->at, c.at);
      EXPECT_EQ(converted.problem->bytes, c.bytes);
      EXPECT_EQ(converted.problem->character, 0u);
    }
  }
}

}  // namespace
}  // namespace quorvella
