// What only the Windows side has: "\" folders, drive letters and UNC paths, names in Chinese
// through the W calls, the read-only attribute, and quorvella-split.exe itself.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_window.h"
#include "split/messages.h"
#include "split/split_book.h"
#include "test_support.h"
#include "values/files.h"
#include "values/text_operations.h"
#include "values/wide_text.h"

namespace quorvella {
namespace {

using testing::FakeWindow;
using testing::G;
using testing::ReadFileBytes;
using testing::T;
using testing::TempDir;
using testing::U8Path;

const std::string kHeader(kPartHeader.view());
const std::string kNovel = "AAAA\r\nBBBBBBBB\r\nCCCC\r\nDDDDDD\r\n";

TEST(WindowsSplitTest, TheFolderEndsAtTheLastBackslashThatIsNoSecondByte) {
  struct Case {
    Text path, folder;
  } cases[] = {
      {G("D:\\books\\淺.txt"), G("D:\\books\\")},  // 淺 is 9C 5C
      {T("\\\\server\\share\\book.txt"), T("\\\\server\\share\\")},
      {T("C:\\book.txt"), T("C:\\")},
      {T("C:book.txt"), Text()},
      {T("D:/books/novel.txt"), Text()},  // "/" is no separator of this system's paths
  };
  for (const Case& c : cases) EXPECT_EQ(BookFolder(c.path), c.folder) << c.path.str();
}

TEST(WindowsSplitTest, SplitsABookWithAChineseNameBesideIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / U8Path("书"));
  const Text book = dir.Write("书/淺.txt", kNovel);
  FakeWindow window(book, T("3"));
  SplitBook(window);
  ASSERT_TRUE(window.messages.empty()) << window.messages[0].first.str();
  EXPECT_EQ(window.book_box(), TextJoin({dir.TextPath("书"), T("\\")}));
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺1.txt")), kHeader + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺2.txt")), kHeader + "\r\nCCCC");
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺3.txt")), "DDDDDD\r\n");
}

TEST(WindowsSplitTest, CountsWithSeparatorsOrStreamNamesAreRefused) {
  TempDir dir;
  const Text book = dir.Write("novel.txt", kNovel);
  for (const char* count : {"3\\..\\x", "3/x", "3:stream"}) {
    FakeWindow window(book, T(count));
    SplitBook(window);
    ASSERT_EQ(window.messages.size(), 1u) << count;
    EXPECT_EQ(window.messages[0].first, kCountBreaksNameMessage);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"novel.txt"});
}

TEST(WindowsSplitTest, ReadOnlyFilesAreNotWritten) {
  TempDir dir;
  const Text book = dir.Write("novel.txt", kNovel);
  testing::WriteFileBytes(dir.path() / "novel2.txt", "kept");
  const std::wstring part = (dir.path() / "novel2.txt").wstring();
  ASSERT_TRUE(SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_READONLY));
  FakeWindow window(book, T("3"));
  SplitBook(window);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].first,
            TextJoin({kWriteFailedMessage, T("\r\n"), dir.TextPath("novel2.txt")}));
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel2.txt"), "kept");
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel3.txt"), "DDDDDD\r\n");
  EXPECT_FALSE(FileWrite(dir.TextPath("novel2.txt"), {ByteSet::Copy("x")}));
  SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_NORMAL);
  CloseAllFiles();
}

// quorvella-split.exe, which lies beside the tests.
std::wstring SplitProgram() {
  wchar_t tests[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, tests, MAX_PATH);
  return (std::filesystem::path(tests).parent_path() / "quorvella-split.exe").wstring();
}

// Runs quorvella-split.exe with `arguments` in `folder`; gives its exit status and stdout.
std::pair<DWORD, std::string> RunSplit(const std::filesystem::path& folder,
                                       const std::wstring& arguments) {
  const std::filesystem::path out = folder / "stdout.txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(out.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + SplitProgram() + L"\" " + arguments;
  DWORD status = 0xFFFFFFFF;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.wstring().c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(output);
  std::string printed = ReadFileBytes(out);
  std::filesystem::remove(out);
  return {status, printed};
}

TEST(WindowsSplitTest, TheProgramSplitsARelativeBookAndPrintsItsFolderInUtf8) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / U8Path("书"));
  dir.Write("书/淺.txt", kNovel);
  const auto [status, printed] = RunSplit(dir.path(), L"\u4e66\\\u6dfa.txt 3");
  EXPECT_EQ(status, 0u) << printed;
  EXPECT_EQ(printed, testing::Utf8Of(dir.path()) + "\\书\\\n");
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺3.txt")), "DDDDDD\r\n");

  const auto [refused, message] = RunSplit(dir.path(), L"missing.txt 3");
  EXPECT_EQ(refused, 1u);
  EXPECT_EQ(message, "quorvella-split: 错误！ 无法读取要分割的文件！\n");
  EXPECT_EQ(RunSplit(dir.path(), L"only-one-argument").first, 2u);
}

}  // namespace
}  // namespace quorvella
