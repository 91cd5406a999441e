#include "app/file_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace quorvella {
namespace {

using testing::G;

// The filter as the system's file dialog receives it: the parts joined with NULs.
std::string Joined(const std::vector<Text>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += '\0';
    joined += parts[i].view();
  }
  return joined;
}

TEST(FileFilterTest, DialogFiltersEndInAnEmptyPartAndKeepBarsInsideCharacters) {
  using namespace std::string_literals;
  // 0xB1 0x7C is one GBK character whose second byte is "|".
  const std::string bar_inside = "\xB1\x7C";
  struct Case {
    std::string filter;
    std::string expected;
    size_t parts;
  } cases[] = {
      {G("文本文件|*.txt").str(), G("文本文件").str() + "\0*.txt\0\0"s, 4},
      {"Text|*.txt||", "Text\0*.txt\0\0"s, 4},
      {"Text|*.txt \t\r\n", "Text\0*.txt\0\0"s, 4},
      {"   ", "", 0},
      {"", "", 0},
      {"A" + bar_inside + "|*.a", "A" + bar_inside + "\0*.a\0\0"s, 4},
      {"A|*.a|B|*.b", "A\0*.a\0B\0*.b\0\0"s, 6},
  };
  for (const Case& c : cases) {
    const std::vector<Text> parts = DialogFilterParts(Text::Copy(c.filter));
    EXPECT_EQ(parts.size(), c.parts) << c.filter;
    EXPECT_EQ(Joined(parts), c.expected) << c.filter;
  }
}

}  // namespace
}  // namespace quorvella
