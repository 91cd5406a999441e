/*
 * Tests the command-line value readers. SizeNamed reads a positive byte count with an optional
 * unit, ChaptersNamed reads a positive chapter count, and EncodingNamed reads an encoding name.
 * Each returns nullopt for text it refuses, and the tables list both accepted and refused
 * spellings.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace quorvella {
namespace {

TEST(OptionsTest, SizesWithTheirUnits) {
  constexpr int64_t kKi = 1024;
  const struct {
    const char* text;
    std::optional<int64_t> bytes;
  } cases[] = {
      {"1", 1},
      {"500", 500},
      {"2K", 2 * kKi},
      {"2k", 2 * kKi},
      {"2KiB", 2 * kKi},
      {"2kib", 2 * kKi},
      {"2KB", 2000},
      {"2kb", 2000},
      {"2M", 2 * kKi * kKi},
      {"2m", 2 * kKi * kKi},
      {"2MiB", 2 * kKi * kKi},
      {"2MB", 2000000},
      {"2Mb", 2000000},
      {"3G", 3 * kKi * kKi * kKi},
      {"3GB", 3000000000},
      {"8589934591G", 8589934591 * kKi * kKi * kKi},  // the most a size can be in G
      {"8589934592G", std::nullopt},                  // too large
      {"99999999999999999999", std::nullopt},
      {"0", std::nullopt},
      {"0K", std::nullopt},
      {"", std::nullopt},
      {"K", std::nullopt},
      {"1.5M", std::nullopt},
      {"-2M", std::nullopt},
      {"+2M", std::nullopt},
      {" 2M", std::nullopt},
      {"2 M", std::nullopt},
      {"2T", std::nullopt},
      {"2MBs", std::nullopt},
      {"0x10", std::nullopt},
  };
  // K, M and G (or KiB and the like, in any case) are powers of 1024, while KB and MB in any case
  // are powers of 1000. 8589934591 is 2^33 - 1, so that many G is 2^63 - 2^30 and still fits
  // int64_t, whereas 2^33 G is 2^63 and overflows. Zero, signs, spaces, fractions, hex and T are
  // all refused.
  for (const auto& c : cases) EXPECT_EQ(SizeNamed(c.text), c.bytes) << c.text;
}

TEST(OptionsTest, ChapterCounts) {
  const struct {
    const char* text;
    std::optional<int64_t> chapters;
  } cases[] = {
      {"1", 1},
      {"10", 10},
      {"999999999", 999999999},
      {"1000000000", std::nullopt},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"3k", std::nullopt},
      {"2.5", std::nullopt},
      {"１０", std::nullopt},
  };
  // Counts run from 1 to 999999999; 1000000000, units, fractions and digits outside ASCII are
  // refused.
  for (const auto& c : cases) EXPECT_EQ(ChaptersNamed(c.text), c.chapters) << c.text;
}

TEST(OptionsTest, EncodingNames) {
  using Named = std::optional<std::optional<Encoding>>;
  const struct {
    const char* text;
    Named named;
  } cases[] = {
      {"auto", Named(std::in_place)},  // named: the book decides    {"AUTO", Named(std::in_place)},
      {"gbk", Encoding::kGbk},          {"GB18030", Encoding::kGbk},
      {"utf-8", Encoding::kUtf8},       {"UTF-8", Encoding::kUtf8},
      {"utf-16le", Encoding::kUtf16Le}, {"UTF-16BE", Encoding::kUtf16Be},
      {"utf8", std::nullopt},           {"utf-16", std::nullopt},
      {"big5", Encoding::kBig5},        {"CP950", Encoding::kBig5},
      {"big6", std::nullopt},           {"", std::nullopt},
  };
  // Aliases map onto one value (GB18030 to kGbk, CP950 to kBig5); "utf8" without its hyphen and
  // "utf-16" without a byte order are refused.
  for (const auto& c : cases) EXPECT_EQ(EncodingNamed(c.text), c.named) << c.text;
}

}  // namespace
}  // namespace quorvella
