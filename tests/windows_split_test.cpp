// What only the Windows side has: "\" folders, drive letters and UNC paths, names in Chinese
// through the W calls, the read-only attribute, and quorvella-split.exe itself.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
#include "values/wide_text.h"
#include "version.h"

namespace quorvella {
namespace {

using testing::FileWrite;

using testing::G;
using testing::ReadFileBytes;
using testing::SplitRun;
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
  SplitRun run(book, T("3"));
  RunSplit(run);
  ASSERT_TRUE(run.message().empty()) << run.message().str();
  EXPECT_EQ(run.book_box(), TextJoin({dir.TextPath("书"), T("\\")}));
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺1.txt")), kHeader + "AAAA\r\nBBBBBBBB");
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺2.txt")), kHeader + "\r\nCCCC");
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺3.txt")), "DDDDDD\r\n");
}

// Every part or none: a part name that Windows would refuse, or would take for a device, stops
// the split before any part is written.
TEST(WindowsSplitTest, PartNamesWindowsWouldRefuseStopTheSplitBeforeAnythingIsWritten) {
  TempDir dir;
  const Text chars = kForbiddenCharacterReason;
  struct Case {
    const char* book;
    const char* count;
    const char* refused;
    Text reason;
  } refused[] = {
      {"novel.txt", "3\\..\\x", "novel3\\..\\x.txt", chars},
      {"novel.txt", "3/x", "novel3/x.txt", chars},
      {"novel.txt", "3:stream", "novel3:stream.txt", chars},
      {"novel.txt", "3*", "novel3*.txt", chars},
      {"novel.txt", "3?", "novel3?.txt", chars},
      {"novel.txt", "3<", "novel3<.txt", chars},
      {"novel.txt", "3>", "novel3>.txt", chars},
      {"novel.txt", "3|", "novel3|.txt", chars},
      {"novel.txt", "3\"", "novel3\".txt", chars},
      {"novel.txt", "3\t", "novel3\t.txt", chars},
      {"novel.txt", "3\x01", "novel3\x01.txt", chars},
      {"LPT.txt", "12", "LPT1.txt", kDeviceNameReason},
      {"com.txt", "3", "com1.txt", kDeviceNameReason},
  };
  const Text folder = TextJoin({G(testing::Utf8Of(dir.path())), T("\\")});
  testing::WriteFileBytes(dir.path() / "novel1.txt", "earlier part 1");
  for (const Case& c : refused) {
    SCOPED_TRACE(c.refused);
    const Text book = dir.Write(c.book, kNovel);
    const std::vector<std::string> before = dir.Names();
    SplitRun run(book, T(c.count));
    RunSplit(run);
    ASSERT_FALSE(run.message().empty());
    EXPECT_EQ(run.message(), TextJoin({kNameRefusedMessage, T("\r\n"), folder, T(c.refused),
                                       kReasonOpen, c.reason, kReasonClose}));
    EXPECT_EQ(run.result.kind, SplitResult::Kind::kRefused);
    EXPECT_EQ(dir.Names(), before);
    std::filesystem::remove(dir.path() / c.book);
  }
  EXPECT_EQ(ReadFileBytes(dir.path() / "novel1.txt"), "earlier part 1");
}

// The rule itself, also for names no split makes, and the names at its edge that work.
TEST(WindowsSplitTest, DeviceNamesInAnyCaseAndWithAnyExtensionAreRefused) {
  TempDir dir;
  const Text folder = TextJoin({G(testing::Utf8Of(dir.path())), T("\\")});
  for (const wchar_t* name : {L"CON.txt", L"con.tar.txt", L"Nul .txt", L"aux", L"PRN.txt",
                              L"COM0.txt", L"lpt9.txt", L"COM\u00B9.txt", L"LPT\u00B3.txt"}) {
    const std::optional<Text> text = FromWide(name);
    if (!text) continue;  // a superscript digit where the code page (GBK under Wine) has none
    EXPECT_EQ(FileNameProblem(folder, *text), NameProblem::kDeviceName) << Utf8FromWide(name);
  }
  for (const char* name :
       {"COM10.txt", "CONSOLE.txt", "LPT.txt", "CON1.txt", "novel3..txt", "novel3 .txt"}) {
    EXPECT_EQ(FileNameProblem(folder, T(name)), NameProblem::kNone) << name;
  }
  EXPECT_EQ(FileNameProblem(folder, T(std::string(255, 'a').c_str())), NameProblem::kNone);
  EXPECT_EQ(FileNameProblem(folder, T(std::string(256, 'a').c_str())), NameProblem::kNameTooLong);
}

// A book in a folder deeper than 260 characters splits as one in a shallow folder.
TEST(WindowsSplitTest, ABookInADeepFolderSplitsAsInAShallowOne) {
  TempDir dir;
  std::wstring folder = L"\\\\?\\" + dir.path().wstring();
  while (folder.size() < 300) {
    folder += L"\\" + std::wstring(50, L'd');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
  }
  const std::wstring book = folder + L"\\novel.txt";
  HANDLE file = CreateFileW(book.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, kNovel.data(), static_cast<DWORD>(kNovel.size()), &written, nullptr);
  CloseHandle(file);
  const std::optional<Text> path = FromWide(book.substr(4));  // as the user names it
  ASSERT_TRUE(path);
  SplitRun run(*path, T("3"));
  RunSplit(run);
  ASSERT_TRUE(run.message().empty()) << run.message().str();
  for (const auto& [name, bytes] : {std::pair{L"novel1.txt", kHeader + "AAAA\r\nBBBBBBBB"},
                                    std::pair{L"novel3.txt", std::string("DDDDDD\r\n")}}) {
    HANDLE part = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(part, INVALID_HANDLE_VALUE) << Utf8FromWide(name);
    char buffer[64] = {};
    DWORD got = 0;
    ReadFile(part, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(part);
    EXPECT_EQ(std::string(buffer, got), bytes);
  }
  CloseAllFiles();
  // Removed through the long form, which the tests' own clean-up does not use.
  for (const wchar_t* name : {L"novel.txt", L"novel1.txt", L"novel2.txt", L"novel3.txt"}) {
    DeleteFileW((folder + L"\\" + name).c_str());
  }
  while (folder.size() > 4 + dir.path().wstring().size()) {
    RemoveDirectoryW(folder.c_str());
    folder.resize(folder.rfind(L'\\'));
  }
}

TEST(WindowsSplitTest, ReadOnlyFilesAreNotWritten) {
  TempDir dir;
  const Text book = dir.Write("novel.txt", kNovel);
  testing::WriteFileBytes(dir.path() / "novel2.txt", "kept");
  const std::wstring part = (dir.path() / "novel2.txt").wstring();
  ASSERT_TRUE(SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_READONLY));
  SplitRun run(book, T("3"));
  RunSplit(run);
  ASSERT_FALSE(run.message().empty());
  EXPECT_EQ(run.message(), TextJoin({kWriteFailedMessage, T("\r\n"), dir.TextPath("novel2.txt"),
                                     kReasonOpen, FileErrorText(kMarkedReadOnly), kReasonClose}));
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

// UTF-8 in the system's code page, as the program writes what is redirected.
std::string InSystemCodePage(const std::string& utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  std::string narrow(wide.size() * 4 + 1, '\0');
  narrow.resize(static_cast<size_t>(
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                          static_cast<int>(narrow.size()), nullptr, nullptr)));
  return narrow;
}

// What is redirected to a file is in the system's code page (GBK on a Chinese system), as
// type, more and Notepad read it.
TEST(WindowsSplitTest, TheProgramSplitsARelativeBookAndPrintsItsFolderInTheSystemsCodePage) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / U8Path("书"));
  dir.Write("书/淺.txt", kNovel);
  const auto [status, printed] = RunSplit(dir.path(), L"\u4e66\\\u6dfa.txt 3");
  EXPECT_EQ(status, 0u) << printed;
  EXPECT_EQ(printed, InSystemCodePage(testing::Utf8Of(dir.path()) + "\\书\\\n"));
  if (GetACP() == 936) {
    EXPECT_NE(printed.find("\xca\xe9\\"), std::string::npos);  // 书 in GBK
  }
  EXPECT_EQ(ReadFileBytes(dir.path() / U8Path("书/淺3.txt")), "DDDDDD\r\n");

  // Why the book cannot be read follows its name, in the system's words.
  const auto [refused, message] = RunSplit(dir.path(), L"missing.txt 3");
  EXPECT_EQ(refused, 1u);
  const std::string start = InSystemCodePage("quorvella-split: 错误！ 无法读取要分割的文件！\n" +
                                             testing::Utf8Of(dir.path()) + "\\missing.txt（");
  EXPECT_EQ(message.substr(0, start.size()), start);
  EXPECT_GT(message.size(), start.size() + InSystemCodePage("）\n").size());
  EXPECT_TRUE(message.ends_with(InSystemCodePage("）\n"))) << message;
  EXPECT_EQ(RunSplit(dir.path(), L"only-one-argument").first, 2u);
}

// Explorer shows the program with the window's icon and its version.
TEST(WindowsSplitTest, TheProgramCarriesAnIconAndItsVersion) {
  const std::wstring program = SplitProgram();
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  int icons = 0;
  EnumResourceNamesA(
      module, RT_GROUP_ICON,
      [](HMODULE, LPCSTR, LPSTR, LONG_PTR count) -> BOOL {
        ++*reinterpret_cast<int*>(count);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&icons));
  FreeLibrary(module);
  EXPECT_GE(icons, 1);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
  wchar_t* version = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\080404b0\\FileVersion",
                             reinterpret_cast<void**>(&version), &length));
  EXPECT_EQ(std::wstring(version), std::filesystem::path(QUORVELLA_VERSION).wstring());
}

// The temporary files beside `folder`'s parts.
std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = testing::Utf8Of(entry.path().filename());
    if (name.starts_with(".quorvella-")) found.push_back(name);
  }
  return found;
}

// Ctrl+Break while the parts are written ends the program and leaves no temporary file, also
// of parts still open. Sent to a process group of its own, as a console sends it.
TEST(WindowsSplitTest, NoTemporaryFileOutlivesCtrlBreak) {
  TempDir dir;
  std::string book;
  while (book.size() < (48u << 20)) book += kNovel;
  testing::WriteFileBytes(dir.path() / "novel.txt", book);
  std::string().swap(book);
  // The event goes to processes of this console: one is made when the tests run without.
  AllocConsole();
  std::wstring command = L"\"" + SplitProgram() + L"\" novel.txt 3000";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                             CREATE_NEW_PROCESS_GROUP, nullptr, dir.path().wstring().c_str(),
                             &startup, &process));
  bool appeared = false;
  for (int wait = 0; wait < 2000 && !appeared; ++wait) {
    appeared = !TemporaryFiles(dir.path()).empty();
    if (!appeared) Sleep(5);
  }
  const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId) != 0;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  if (!sent || status == 0) {
    // Wine sends no console event to a process group; scripts/test-windows.sh sends Ctrl+C as
    // Wine takes it from a terminal (SIGINT) instead.
    GTEST_SKIP() << "the split ended by itself: "
                 << (sent ? "the event came too late" : "the event could not be sent");
  }
  EXPECT_TRUE(appeared);
  EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvella
