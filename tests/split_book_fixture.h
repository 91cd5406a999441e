#pragma once

// The split job's tests on every system: a folder of their own, the example book, and checks of
// what the job showed and wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "fake_window.h"
#include "split/messages.h"
#include "split/split_book.h"
#include "test_support.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/text_operations.h"

namespace quorvella {

using testing::FakeWindow;
using testing::G;
using testing::ReadFileBytes;
using testing::T;
using testing::TempDir;

inline const std::string kHeader(kPartHeader.view());
// Line breaks at positions 5, 15, 21 and 29.
inline const std::string kNovel = "AAAA\r\nBBBBBBBB\r\nCCCC\r\nDDDDDD\r\n";

using Files = std::map<std::string, std::string>;  // UTF-8 name to bytes

class SplitBookTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllFiles(); }

  // Every file in the folder but the book, by name.
  Files Parts(const std::string& book_name = "novel.txt") const {
    Files parts;
    for (const std::string& name : dir_.Names()) {
      if (name != book_name) parts[name] = ReadFileBytes(dir_.path() / testing::U8Path(name));
    }
    return parts;
  }

  void RemoveParts() const {
    for (const auto& [name, bytes] : Parts()) {
      std::filesystem::remove_all(dir_.path() / testing::U8Path(name));
    }
  }

  Text Folder() const { return TextJoin({G(testing::Utf8Of(dir_.path())), FolderSeparator()}); }

  void ExpectSplitDone(const FakeWindow& window) const {
    EXPECT_TRUE(window.messages.empty());
    ASSERT_EQ(window.opened.size(), 1u);
    EXPECT_EQ(window.opened[0].first, 4);
    EXPECT_EQ(window.opened[0].second, Folder());
    EXPECT_EQ(window.book_box(), Folder());
  }

  void ExpectRefused(const FakeWindow& window, const Text& path, const Text& message) const {
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].first, message);
    EXPECT_EQ(window.messages[0].second, kErrorTitle);
    EXPECT_EQ(window.last_flags, 0);
    EXPECT_TRUE(window.opened.empty());
    EXPECT_EQ(window.path_writes, 0);
    EXPECT_EQ(window.book_box(), path);
  }

  TempDir dir_;
};

}  // namespace quorvella
