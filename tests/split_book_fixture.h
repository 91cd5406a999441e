#pragma once

// The split job's tests on every system: a folder of their own, the example book, and checks of
// what the job showed and wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "split/encodings/part_header.h"
#include "split/job/messages.h"
#include "split/job/split_job.h"
#include "split_run.h"
#include "test_support.h"
#include "values/file_error.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/text_operations.h"

namespace quorvella {

using testing::G;
using testing::ReadFileBytes;
using testing::SplitRun;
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

  void ExpectSplitDone(const SplitRun& run) const {
    EXPECT_TRUE(run.message().empty()) << run.message().str();
    EXPECT_EQ(run.result.kind, SplitResult::Kind::kWritten);
    EXPECT_EQ(run.result.folder, Folder());
  }

  // Nothing put in place, and `message` to show why.
  void ExpectRefused(const SplitRun& run, const Text& path, const Text& message) const {
    EXPECT_NE(run.result.kind, SplitResult::Kind::kWritten);
    EXPECT_EQ(run.message(), message);
    EXPECT_EQ(run.book_box(), path);
  }

  // The message of a split refused before anything is written: the part's name and why.
  Text NameRefused(const std::string& name, const Text& reason) const {
    return TextJoin(
        {kNameRefusedMessage, T("\r\n"), dir_.TextPath(name), kReasonOpen, reason, kReasonClose});
  }

  // The list of parts that could not be written, each with its reason.
  Text FailedList(const std::vector<std::pair<std::string, Text>>& parts) const {
    Text message = kWriteFailedMessage;
    for (const auto& [name, reason] : parts) {
      message =
          TextJoin({message, T("\r\n"), dir_.TextPath(name), kReasonOpen, reason, kReasonClose});
    }
    return message;
  }

  // Checks a list of parts that could not be written: its first line, then each of `names` on
  // a line of its own with a reason in brackets (which one depends on the system).
  void ExpectListedWithReasons(const Text& message, const std::vector<std::string>& names,
                               const std::string& tail = "") const {
    std::vector<std::string> lines;
    const std::string text(message.view());
    for (size_t at = 0;;) {
      const size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    ASSERT_EQ(lines.size(), 1 + names.size() + (tail.empty() ? 0 : 1)) << text;
    EXPECT_EQ(lines[0], kWriteFailedMessage.view());
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& line = lines[i + 1];
      const std::string start = dir_.TextPath(names[i]).str() + std::string(kReasonOpen.view());
      EXPECT_EQ(line.substr(0, start.size()), start);
      EXPECT_GT(line.size(), start.size() + kReasonClose.size());
      EXPECT_EQ(line.substr(line.size() - kReasonClose.size()), kReasonClose.view());
    }
    if (!tail.empty()) {
      EXPECT_EQ(lines.back(), tail);
    }
  }

  TempDir dir_;
};

}  // namespace quorvella
