#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "split/encodings/book_form_guess.h"
#include "split/encodings/unicode.h"
#include "test_support.h"
#include "values/storage.h"

namespace quorvella {
namespace {

std::string B(const char* bytes, size_t size) {
  return std::string(bytes, size);
}

// How the whole book decides its form, and that a start that is the whole book decides the same.
TEST(BookFormTest, TheWholeBookDecidesItsEncoding) {
  const std::string le_text = B("\x2C\x7B\x31\x00\xE0\x7A\x0D\x00\x0A\x00\x00\x4E\x0A\x00", 14);
  std::string be_text;
  for (size_t i = 0; i < le_text.size(); i += 2) be_text += {le_text[i + 1], le_text[i]};
  const std::string utf8 = "一二三\r\n";
  const struct {
    const char* what;
    std::string bytes;
    Encoding encoding;
    bool marked;
    bool refused;
  } cases[] = {
      {"empty", "", Encoding::kGbk, false, false},
      {"ASCII", "abc\r\n", Encoding::kGbk, false, false},
      {"GBK", "\xd6\xd0\xce\xc4\r\n", Encoding::kGbk, false, false},
      {"UTF-8", utf8, Encoding::kUtf8, false, false},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "abc",
       Encoding::kUtf8, true, false},
      {"UTF-8 with one broken byte", utf8 + "\xE4\xB8" + utf8, Encoding::kGbk, false, false},
      {"UTF-8 cut short", utf8 + "\xE4\xB8", Encoding::kGbk, false, false},
      {"an overlong form", utf8 + "\xC0\x80", Encoding::kGbk, false, false},
      {"a surrogate", utf8 + "\xED\xA0\x80", Encoding::kGbk, false, false},
      {"above U+10FFFF", utf8 + "\xF4\x90\x80\x80", Encoding::kGbk, false, false},
      {"U+10FFFF", utf8 + "\xF4\x8F\xBF\xBF", Encoding::kUtf8, false, false},
      {"UTF-8 padded", utf8 + B("\0\0\x1a", 3), Encoding::kUtf8, false, false},
      {"UTF-16LE with a mark", "\xFF\xFE" + le_text, Encoding::kUtf16Le, true, false},
      {"UTF-16BE with a mark", "\xFE\xFF" + be_text, Encoding::kUtf16Be, true, false},
      // 一 (U+4E00) has a 0 byte as its low half: Chinese text in UTF-16 is full of them.
      {"UTF-16LE", le_text, Encoding::kUtf16Le, false, false},
      {"UTF-16BE", be_text, Encoding::kUtf16Be, false, false},
      {"UTF-16LE of odd length", le_text + "a", Encoding::kGbk, false, false},
      {"UTF-16LE without a line break", B("a\0b\0", 4), Encoding::kGbk, false, false},
      {"UTF-16LE padded", le_text + B("\0\0", 2), Encoding::kGbk, false, false},
      {"UTF-16LE with a lone surrogate", le_text + B("\x00\xD8", 2), Encoding::kGbk, false, false},
      {"UTF-32LE", B("\xFF\xFE\0\0a\0\0\0", 8), Encoding::kGbk, false, true},
      {"UTF-32BE", B("\0\0\xFE\xFF\0\0\0a", 8), Encoding::kGbk, false, true},
      // GBK books with 0 bytes after their text or in it are never UTF-16.
      {"GBK padded", "\xd6\xd0\xce\xc4\r\n" + B("\0\0", 2), Encoding::kGbk, false, false},
      {"GBK, LF, one 0 byte", B("\xd6\xd0\n\0", 4), Encoding::kGbk, false, false},
      {"ASCII, a stray 0 byte", B("abc\nab\0\nabc\n\0", 14), Encoding::kGbk, false, false},
      {"GBK, CRLF, a stray 0 byte", B("ab\r\n\0\nabcd\r\n", 12), Encoding::kGbk, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<FormGuess> decided = DecideForm(SharedBytes::Copy(c.bytes));
    ASSERT_TRUE(decided.has_value());
    EXPECT_EQ(decided->refused, c.refused);
    if (!c.refused) {
      EXPECT_EQ(decided->form, (BookForm{c.encoding, c.marked}));
    }
    EXPECT_EQ(decided->trust, FormTrust::kSettled);
    const FormGuess guessed = GuessForm(c.bytes, static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(guessed.refused, decided->refused);
    EXPECT_EQ(guessed.form, decided->form);
    EXPECT_EQ(guessed.trust, FormTrust::kSettled);
  }
}

// A start that cannot tell leaves the form guessed, for the rest of the book to confirm.
TEST(BookFormTest, AStartThatCannotTellIsOnlyAGuess) {
  const std::string ascii(100, 'a');
  EXPECT_EQ(GuessForm(ascii, 1000).trust, FormTrust::kGuessed);
  EXPECT_EQ(GuessForm(ascii, 1000).form.encoding, Encoding::kGbk);
  EXPECT_EQ(GuessForm("\xd6\xd0\xce\xc4", 1000).trust, FormTrust::kSettled);
  const FormGuess utf8 = GuessForm("abc\xE4\xB8\x80\xE4", 1000);
  EXPECT_EQ(utf8.form.encoding, Encoding::kUtf8);
  EXPECT_EQ(utf8.trust, FormTrust::kGuessed);
}

// Several checks that share one text, each taking a stretch of it, find what one check of the
// whole finds, wherever the stretches end.
TEST(BookFormTest, StretchesOfATextAreCheckedAsTheWholeIs) {
  const std::string texts[] = {
      "ab一二\xF0\x9F\x98\x80é\r\n",  // valid
      "ab一\xE4\xB8二",               // a character cut short inside
      "ab\x80一",                     // a stray continuation byte
      "一\xED\xA0\x80二",             // a surrogate
      "\xE0\x9F\xBF",                 // an overlong form
      "一二三\xF0\x9F",               // cut short at the end
  };
  for (const std::string& text : texts) {
    Utf8Check whole;
    const bool valid = whole.Take(text.data(), text.size()) && whole.Finish({});
    for (size_t first = 0; first <= text.size(); ++first) {
      for (size_t second = first; second <= text.size(); ++second) {
        bool all = true;
        for (const auto& [from, to] : {std::pair{size_t{0}, first}, std::pair{first, second},
                                       std::pair{second, text.size()}}) {
          Utf8Check check;
          const size_t before = std::min<size_t>(from, 3);
          check.StartAfter(std::string_view(text).substr(from - before, before));
          const bool taken = check.Take(text.data() + from, to - from);
          all = all && taken && check.Finish(std::string_view(text).substr(to, 3));
        }
        EXPECT_EQ(all, valid) << text << " cut at " << first << " and " << second;
      }
    }
  }
}

// UTF-8 well-formedness as the Unicode standard's table of byte sequences gives it.
bool WellFormed(const std::string& text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const auto in = [&](size_t i, int low, int high) { return i < n && b[i] >= low && b[i] <= high; };
  for (size_t i = 0; i < n;) {
    if (b[i] <= 0x7F) {
      i += 1;
    } else if (in(i, 0xC2, 0xDF) && in(i + 1, 0x80, 0xBF)) {
      i += 2;
    } else if ((in(i, 0xE0, 0xE0) && in(i + 1, 0xA0, 0xBF)) ||
               ((in(i, 0xE1, 0xEC) || in(i, 0xEE, 0xEF)) && in(i + 1, 0x80, 0xBF)) ||
               (in(i, 0xED, 0xED) && in(i + 1, 0x80, 0x9F))) {
      if (!in(i + 2, 0x80, 0xBF)) return false;
      i += 3;
    } else if ((in(i, 0xF0, 0xF0) && in(i + 1, 0x90, 0xBF)) ||
               (in(i, 0xF1, 0xF3) && in(i + 1, 0x80, 0xBF)) ||
               (in(i, 0xF4, 0xF4) && in(i + 1, 0x80, 0x8F))) {
      if (!in(i + 2, 0x80, 0xBF) || !in(i + 3, 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Random text near every edge of UTF-8's forms, whole or with a byte changed, cut into random
// stretches: the check agrees with the standard's table.
TEST(BookFormTest, Utf8IsCheckedAsTheStandardSays) {
  const uint32_t edges[] = {0x41,   0x7F,   0x80,   0x7FF,   0x800,    0x4E00, 0x9FA5,
                            0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF, 0x3000, 0xA0};
  std::mt19937 random(18);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int characters = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < characters; ++i) {
      text += testing::Utf8OfCharacter(edges[random() % std::size(edges)]);
    }
    if (!text.empty() && round % 2 == 1) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    std::vector<size_t> cuts = {0, text.size()};
    for (int i = random() % 4; i > 0; --i) cuts.push_back(random() % (text.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    bool valid = true;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      Utf8Check check;
      const size_t from = cuts[i];
      const size_t before = std::min<size_t>(from, 3);
      check.StartAfter(std::string_view(text).substr(from - before, before));
      const bool taken = check.Take(text.data() + from, cuts[i + 1] - from);
      valid = taken && check.Finish(std::string_view(text).substr(cuts[i + 1], 3)) && valid;
    }
    ASSERT_EQ(valid, WellFormed(text)) << ::testing::PrintToString(text);
  }
}

// UTF-16 looked at in stretches, also of odd lengths, finds its line breaks and its surrogates
// as a look at the whole does.
TEST(BookFormTest, StretchesOfUtf16AreLookedAtAsTheWholeIs) {
  // "a\r\n" 😀 (a surrogate pair) 一, in UTF-16LE; then the same with the pair's second half
  // missing; each between runs of Chinese long enough to be looked at four units at a time.
  const std::string chinese = B("\x2C\x7B\x8C\x4E\x09\x4E\xDB\x56\x94\x4E\x2C\x7B", 12);
  const std::string good = chinese + B("a\0\r\0\n\0\x3D\xD8\x00\xDE\x00\x4E", 12) + chinese;
  const std::string lone = chinese + B("a\0\r\0\n\0\x3D\xD8\x00\x4E", 10) + chinese;
  for (const bool paired : {true, false}) {
    const std::string& text = paired ? good : lone;
    Utf16Check whole(false);
    whole.Take(text.data(), text.size());
    whole.Finish({});
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      bool crlf = false;
      bool unpaired = false;
      for (const auto& [from, to] : {std::pair{size_t{0}, cut}, std::pair{cut, text.size()}}) {
        Utf16Check look(false);
        const size_t before = std::min<size_t>(from, 3);
        look.StartAfter(static_cast<int64_t>(from),
                        std::string_view(text).substr(from - before, before));
        look.Take(text.data() + from, to - from);
        look.Finish(std::string_view(text).substr(to, 3));
        crlf = crlf || look.findings().has_crlf;
        unpaired = unpaired || look.findings().unpaired;
      }
      EXPECT_TRUE(crlf) << "cut at " << cut;
      EXPECT_EQ(unpaired, whole.findings().unpaired) << "cut at " << cut;
      EXPECT_EQ(unpaired, !paired) << "cut at " << cut;
    }
  }
}

}  // namespace
// What tells a Big5 book from a GBK one, at each of its bounds, whatever the pieces the book is
// read in (a character may begin in one and end in the next).
TEST(BookFormTest, Big5IsToldAtTheBoundsOfItsEvidence) {
  const std::string big5_common = "\xaa\xba";  // 的 in Big5
  const std::string gbk_common = "\xb5\xc4";   // 的 in GBK (腔 in Big5)
  const std::string frequent = "\xa4\xa1";     // Big5's frequent 丑, no GB2312 first-level code
  const std::string first_level = "\xc9\xa1";  // GB2312's first-level 伞, Big5's less frequent 氶
  const std::string extension = "\x81\x40";    // Big5's form, neither Big5's own nor Hong Kong's
  const auto times = [](const std::string& bytes, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += bytes;
    return repeated;
  };
  const struct {
    const char* what;
    std::string book;
    bool big5;
  } cases[] = {
      {"more common characters read as Big5", times(big5_common, 2) + gbk_common, true},
      {"as many either way", big5_common + gbk_common, false},
      {"one extension in 100 characters", times(big5_common, 99) + extension, true},
      {"one extension in 99", times(big5_common, 98) + extension, false},
      {"a Hong Kong character at the top of Big5's form", times(big5_common, 50) + "\xfe\xfe",
       true},
      {"Big5's less frequent characters are its own", times(big5_common, 50) + "\xc9\x40\xf9\xd5",
       true},
      {"three frequent characters and no first-level", times(frequent, 3), true},
      {"two frequent characters", times(frequent, 2), false},
      {"twice as many frequent as first-level", times(frequent, 4) + times(first_level, 2), true},
      {"fewer than twice as many", times(frequent, 3) + times(first_level, 2), false},
      {"what follows the text's end", gbk_common + "\x1a" + times(big5_common, 5), false},
      {"the first 32768 characters",
       times(gbk_common, 16) + times(big5_common, 32752) + times(gbk_common, 40000), true},
  };
  const FormGuess gbk{{Encoding::kGbk, false}, FormTrust::kGuessed};
  for (const auto& [what, book, big5] : cases) {
    for (const int32_t piece : {kStreamPiece, 1, 3}) {
      const FormGuess told = TellBig5(gbk, SharedBytes::Copy(book).StreamedBy(piece));
      EXPECT_EQ(told.form.encoding, big5 ? Encoding::kBig5 : Encoding::kGbk)
          << what << ", read " << piece << " bytes at a time";
    }
  }
}

}  // namespace quorvella
