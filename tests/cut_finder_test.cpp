#include "split/cuts/cut_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

using testing::T;

// Books of long lines of two-byte characters whose second bytes are often 0x80 or above, so
// that searches starting inside a line run out of step with the characters.
std::string LongLineBook(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  const int ascii_percent = std::uniform_int_distribution<int>(0, 20)(random);
  const size_t size = std::uniform_int_distribution<size_t>(0, 4000)(random);
  std::string book;
  while (book.size() < size) {
    const int kind = percent(random);
    if (kind < 2) {
      book += "\r\n";
    } else if (kind < 2 + ascii_percent) {
      book.push_back('a');
    } else {
      book.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x81, 0xFE)(random)));
      book.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFE)(random)));
    }
  }
  return book;
}

// The shapes that make searches run out of step for long: runs of two-byte characters only,
// or of four-byte ones, broken by a line end now and then, or never.
std::string HighRunBook(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0x81, 0xFE);
  const int four_byte = std::uniform_int_distribution<int>(0, 2)(random);
  const int breaks_per_mille = std::uniform_int_distribution<int>(0, 3)(random);
  const size_t size = std::uniform_int_distribution<size_t>(0, 3000)(random);
  // Sometimes a lone first byte shifts every later character by one.
  std::string book = std::uniform_int_distribution<int>(0, 1)(random) ? "\x81" : "";
  while (book.size() < size) {
    if (std::uniform_int_distribution<int>(0, 999)(random) < breaks_per_mille) {
      book += std::uniform_int_distribution<int>(0, 1)(random) ? "\r\n" : "\n";
    } else if (four_byte == 0) {
      book += {static_cast<char>(byte(random)), static_cast<char>(0x30 + byte(random) % 10),
               static_cast<char>(byte(random)), static_cast<char>(0x30 + byte(random) % 10)};
    } else {
      book += {static_cast<char>(byte(random)), static_cast<char>(byte(random))};
    }
  }
  return book;
}

// The search as the system defines it, one character at a time from `start`.
int32_t PlainFind(const std::string& book, const std::string& separator, int32_t start) {
  size_t q = static_cast<size_t>(std::max(start, 1) - 1);
  if (q >= book.size()) return -1;
  while (book.size() - q >= separator.size()) {
    if (book.compare(q, separator.size(), separator) == 0) return static_cast<int32_t>(q) + 1;
    if (static_cast<unsigned char>(book[q]) >= 0x80) {
      if (q + 1 == book.size()) break;
      q += 2;
    } else {
      q += 1;
    }
  }
  return -1;
}

// At every pass of a split, the cut found must be the one a plain search gives, with a
// separator before the previous cut counting as the previous cut. Counts from 2 to 300 put
// the passes' starts on both bytes of the characters in the long runs.
TEST(CutFinderTest, GivesThePlainSearchesCuts) {
  std::mt19937 random(77);
  for (int round = 0; round < 6000; ++round) {
    const std::string bytes = round % 2 ? LongLineBook(random) : HighRunBook(random);
    const Text book = T(bytes);
    for (const std::string separator : {"\r\n", "\n"}) {
      const int32_t count = std::uniform_int_distribution<int32_t>(2, 300)(random);
      const int32_t size = TextLen(book) / count;
      CutFinder finder(book.bytes(), separator, Encoding::kGbk);
      int32_t prev = 1;
      for (int32_t i = 1; i < count; ++i) {
        const int32_t start = size * i;
        int32_t expected = PlainFind(bytes, separator, start);
        if (expected != -1 && expected < prev) expected = prev;
        ASSERT_EQ(finder.Find(start, prev), expected) << "round " << round << ", pass " << i;
        if (expected == -1) break;
        prev = expected;
      }
    }
  }
}

// While a search crosses long runs of two-byte characters it tells how far it has come, so
// that the bytes before can be written meanwhile: no place it tells may lie beyond its cut, and
// the bytes it says are all of 0x80 and above must be.
TEST(CutFinderTest, LongSearchesTellOnlyPlacesBeforeTheirCut) {
  // Long runs of two-byte characters; characters of four bytes, whose runs are short; and the
  // same with a separator that begins with a byte of 0x80 and above.
  const std::string run(3 << 20, '\xB0');
  std::string four_byte;
  while (four_byte.size() < run.size()) four_byte += "\x81\x30\xB0\x35";
  const struct {
    std::string line;
    std::string separator;
  } cases[] = {{run, "\r\n"}, {four_byte, "\r\n"}, {four_byte, "\xA1\xA3"}};
  const auto is_high = [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; };
  for (const auto& c : cases) {
    const std::string bytes = c.line + "a" + c.line + c.separator + "xy" + c.line;
    const Text book = T(bytes);
    const auto size = static_cast<int32_t>(bytes.size());
    const auto second_line = static_cast<int32_t>(c.line.size()) + 2;  // 1-based
    // Starts in the first line on both bytes of its characters, in the second, and in the
    // last, which no separator ends.
    for (const int32_t start :
         {1, 2, 1000, 1001, second_line + 7, second_line + 8, size - (2 << 20)}) {
      SCOPED_TRACE(std::to_string(c.line[1]) + " " + c.separator + " " + std::to_string(start));
      std::vector<int32_t> places;
      int32_t high_bytes = 0;  // told to be of 0x80 and above
      CutFinder finder(
          book.bytes(), c.separator, Encoding::kGbk, [&](int32_t place, int32_t high_from) {
            places.push_back(place);
            ASSERT_LE(high_from, place);
            high_bytes += place - high_from;
            EXPECT_TRUE(std::all_of(bytes.begin() + high_from, bytes.begin() + place, is_high));
          });
      const int32_t cut = finder.Find(start, 1);
      EXPECT_EQ(cut, PlainFind(bytes, c.separator, start));
      ASSERT_FALSE(places.empty());
      EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
      EXPECT_GE(places.front(), start);
      // A cut at the 1-based place p puts the bytes before 0-based p - 1 in the part.
      EXPECT_LE(places.back(), cut == -1 ? size : cut - 1);
      // Runs of two-byte characters are told to be so, during the search and after it.
      EXPECT_EQ(high_bytes > 0, c.line == run);
      EXPECT_EQ(finder.LastRuns().empty(), c.line != run);
      for (const CutFinder::HighRun& high : finder.LastRuns()) {
        EXPECT_TRUE(std::all_of(bytes.begin() + high.from, bytes.begin() + high.to, is_high));
      }
    }
  }
}

}  // namespace
}  // namespace quorvella
