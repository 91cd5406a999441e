// Works the Win32 window from another process, as a user would, through Win32 messages,
// keyboard input and window queries. Runs inside Wine in CI.

#include <windows.h>

#include <commctrl.h>
#include <exdisp.h>
#include <exdispid.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/control_table.h"
#include "notice/addresses.h"
#include "split/encodings/part_header.h"
#include "test_support.h"
#include "values/code_page.h"
#include "values/wide_text.h"
#include "version.h"
#include "win32/browser_site.h"
#include "win32/common_dlg.h"
#include "win32/resources.h"
#include "win32/scoped_win.h"
#include "win32/win32_toolkit.h"

namespace quorvella {
namespace {

using namespace std::chrono_literals;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr wchar_t kWindowClass[] = L"QuorvellaWindow";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kFirstChildId = 100;
constexpr int kChildIdStep = 10;
constexpr int kMessageBoxText = 0xFFFF;  // the static control of a message box's text
constexpr int kFilterCombo = 0x470;      // the open-file dialog's file-type list
constexpr int kFileNameCombo = 0x47C;    // and its file-name field
constexpr auto kPatience = 20s;

std::filesystem::path HereFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

std::wstring W(std::string_view utf8) {
  return WideFromUtf8(utf8);
}

std::wstring TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Waits until `ready` holds, for at most kPatience.
bool WaitFor(const std::function<bool()>& ready) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The identifier a control's window gets: in creation order, which is reverse table order.
int ChildId(std::string_view name) {
  const std::vector<ControlRow>& rows = MainWindowTable().rows;
  int id = kFirstChildId;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row, id += kChildIdStep) {
    if (row->name == name) return id;
  }
  ADD_FAILURE() << "no control " << name;
  return 0;
}

// The top-level window of class `window_class` and caption `caption` of a process.
HWND FindProcessWindow(DWORD process, const wchar_t* window_class, const wchar_t* caption) {
  struct Search {
    DWORD process;
    const wchar_t* window_class;
    const wchar_t* caption;
    HWND found;
  } search{process, window_class, caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (owner != wanted.process || lstrcmpW(name, wanted.window_class) != 0 ||
            !IsWindowVisible(window) || (wanted.caption && TextOf(window) != wanted.caption)) {
          return TRUE;
        }
        wanted.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A first run's settings: none kept.
void ForgetSettings() {
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Quorvella");
}

// The preview's heading rule box (its one-line edit) or its notes (its multi-line one).
HWND EditOf(HWND dialog, bool multiline) {
  for (HWND child = nullptr; (child = FindWindowExW(dialog, child, L"Edit", nullptr)) != nullptr;) {
    if (((GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE) != 0) == multiline) return child;
  }
  return nullptr;
}

// The program under test, started from the folder of this driver and ended with the test.
class Program {
 public:
  explicit Program(const wchar_t* file = L"quorvella.exe", const std::wstring& arguments = {}) {
    std::wstring command = L"\"" + (HereFolder() / file).wstring() + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Started from another folder: the program must make its own folder the current one.
    const std::wstring elsewhere = std::filesystem::temp_directory_path().wstring();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        elsewhere.c_str(), &startup, &process_)) {
      ADD_FAILURE() << "cannot start the program";
      return;
    }
    WaitFor([&] { return (window_ = FindProcessWindow(Id(), kWindowClass, nullptr)) != nullptr; });
    EXPECT_NE(window_, nullptr) << "the window did not show";
    // Keys typed before the window has taken the focus would go nowhere.
    WaitFor([&] { return Focus() != nullptr; });
  }
  ~Program() {
    if (process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 0);
      WaitForSingleObject(process_.hProcess, INFINITE);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  DWORD Id() const { return process_.dwProcessId; }
  HWND window() const { return window_; }
  HWND Control(std::string_view name) const { return GetDlgItem(window_, ChildId(name)); }

  // The window that has the keyboard focus in the program.
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(process_.dwThreadId, &info);
    return info.hwndFocus;
  }

  // The exit status once the program has ended, or nothing while it runs on.
  std::optional<DWORD> ExitStatus(std::chrono::milliseconds patience = kPatience) const {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(patience.count())) !=
        WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
  }

  // Waits for a dialog of the program (a message box or the file dialog) captioned `caption`.
  HWND Dialog(const wchar_t* caption) const {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindProcessWindow(Id(), kDialogClass, caption)) != nullptr; });
    return dialog;
  }

  // Types keys into the program, its window (or `target`, one of its dialogs) in the
  // foreground.
  void Press(WORD key, bool shift = false, HWND target = nullptr) const {
    SetForegroundWindow(target ? target : window_);
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD code, bool up) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = code;
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    };
    if (shift) add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Settle();
  }

  // Lets the program handle what was sent to it.
  void Settle() const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    std::this_thread::sleep_for(100ms);
  }

  void Click(std::string_view button) const { PostMessageW(Control(button), BM_CLICK, 0, 0); }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

RECT RectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST(Win32WindowTest, TheWindowAndEveryControlAreWhereTheTableSays) {
  Program program;
  ASSERT_NE(program.window(), nullptr);
  RECT outer{};
  GetWindowRect(program.window(), &outer);
  constexpr int kWidth = 335;
  constexpr int kHeight = 208;
  EXPECT_EQ(outer.right - outer.left, kWidth);
  EXPECT_EQ(outer.bottom - outer.top, kHeight);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
  const LONG style = GetWindowLongW(program.window(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_EQ(TextOf(program.window()), W("Quorvella V" QUORVELLA_VERSION));

  for (const ControlRow& row : MainWindowTable().rows) {
    HWND control = program.Control(row.name);
    if (row.kind == ControlKind::kCommonDlg || row.kind == ControlKind::kHtmlViewer) {
      EXPECT_EQ(control, nullptr) << row.name << " has no window here";
      continue;
    }
    ASSERT_NE(control, nullptr) << row.name;
    const RECT place = RectInParent(control);
    EXPECT_EQ(place.left, row.left) << row.name;
    EXPECT_EQ(place.top, row.top) << row.name;
    EXPECT_EQ(place.right - place.left, row.width) << row.name;
    EXPECT_EQ(place.bottom - place.top, row.height) << row.name;
    EXPECT_EQ(IsWindowVisible(control) != FALSE, row.visible) << row.name;
  }
  wchar_t window_class[16] = {};
  GetClassNameW(program.Control("编辑框1"), window_class, 16);
  EXPECT_STREQ(window_class, L"Edit");
  for (const char* button : {"按钮1", "按钮2"}) {
    const LONG button_style = GetWindowLongW(program.Control(button), GWL_STYLE);
    EXPECT_NE(button_style & BS_TYPEMASK, BS_DEFPUSHBUTTON) << button;
  }
  EXPECT_EQ(TextOf(program.Control("编辑框3")), L"\r\n");
  EXPECT_EQ(TextOf(program.Control("按钮1")), W("打开..."));
  EXPECT_EQ(TextOf(program.Control("标签2")), W("分割份数："));
}

// The system's scaling, as Wine reads it when a program starts; removed again with the test.
class SystemScaling {
 public:
  explicit SystemScaling(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &dpi, sizeof dpi);
  }
  ~SystemScaling() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue); }

 private:
  static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
  static constexpr wchar_t kValue[] = L"LogPixels";
};

TEST(Win32WindowTest, At150PercentEveryPlaceAndSizeIsScaled) {
  constexpr DWORD kDpi = 144;
  SystemScaling scaling(kDpi);
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const auto scaled = [](int pixels) { return MulDiv(pixels, kDpi, 96); };
  RECT outer{};
  GetWindowRect(program.window(), &outer);
  EXPECT_EQ(outer.right - outer.left, scaled(335));
  EXPECT_EQ(outer.bottom - outer.top, scaled(208));
  for (const char* name : {"编辑框1", "按钮2", "标签2", "分隔条1"}) {
    const ControlRow* row = nullptr;
    for (const ControlRow& candidate : MainWindowTable().rows) {
      if (std::string_view(candidate.name) == name) row = &candidate;
    }
    ASSERT_NE(row, nullptr);
    const RECT place = RectInParent(program.Control(name));
    EXPECT_EQ(place.left, scaled(row->left)) << name;
    EXPECT_EQ(place.top, scaled(row->top)) << name;
    EXPECT_EQ(place.right - place.left, scaled(row->width)) << name;
    EXPECT_EQ(place.bottom - place.top, scaled(row->height)) << name;
  }
}

// The preview's columns scale with the screen as the dialog does, and the last takes the rest of
// the list: at 150 % the file name column is 195 pixels wide, and no room is left over.
TEST(Win32WindowTest, At150PercentThePreviewsColumnsAreScaledAndFillTheList) {
  constexpr DWORD kDpi = 144;
  SystemScaling scaling(kDpi);
  TempDir folder;
  std::string text = testing::G("书名").str() + "\r\n";
  for (int chapter = 1; chapter <= 20; ++chapter) {
    text += testing::G("第" + std::to_string(chapter) + "章 标题").str() + "\r\n";
  }
  WriteFileBytes(folder.path() / "book.txt", text);
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const std::wstring book = std::filesystem::absolute(folder.path() / "book.txt").wstring();
  SendMessageW(program.Control("编辑框1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(book.c_str()));
  const std::wstring rule = W("每10章");
  SendMessageW(program.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rule.c_str()));
  program.Click("按钮2");
  HWND preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  HWND list = FindWindowExW(preview, nullptr, L"SysListView32", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), MulDiv(130, kDpi, 96));
  EXPECT_EQ(ListView_GetColumnWidth(list, 1), MulDiv(80, kDpi, 96));
  RECT inside{};
  GetClientRect(list, &inside);
  int widths = 0;
  for (int column = 0; column < 4; ++column) widths += ListView_GetColumnWidth(list, column);
  EXPECT_GE(widths, inside.right - inside.left);
  program.Press(VK_ESCAPE, false, preview);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; }));
}

// The web page box: a child of 画板1 at its row's place, with the browser control in place in
// it; the browser's window fills it.
HWND PageBox(const Program& program) {
  return GetDlgItem(program.Control("画板1"), ChildId("超文本浏览框2"));
}

TEST(Win32WindowTest, TabAndShiftTabFollowTheTabOrderAndWrapAround) {
  Program program;
  ASSERT_NE(program.window(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return program.Focus() == program.Control("编辑框1"); }))
      << "the caret starts in the path box";
  HWND box = PageBox(program);
  ASSERT_NE(box, nullptr);
  const auto in_box = [&] { return program.Focus() == box || IsChild(box, program.Focus()); };
  for (const char* next : {"按钮1", "编辑框2", "按钮2", "分隔条1"}) {
    program.Press(VK_TAB);
    EXPECT_EQ(program.Focus(), program.Control(next)) << next;
  }
  program.Press(VK_TAB);
  EXPECT_TRUE(in_box()) << "the page box follows the separator";
  // Wine has no HTML engine: the empty page has no link to take Tab, so it goes on.
  program.Press(VK_TAB);
  EXPECT_EQ(program.Focus(), program.Control("编辑框1"));
  program.Press(VK_TAB, true);
  EXPECT_TRUE(in_box());
  program.Press(VK_TAB, true);
  EXPECT_EQ(program.Focus(), program.Control("分隔条1"));
  program.Press(VK_TAB, true);
  EXPECT_EQ(program.Focus(), program.Control("按钮2"));
}

TEST(Win32WindowTest, ThePageBoxHoldsTheBrowserFramedByThePanel) {
  const Program program;
  HWND box = PageBox(program);
  ASSERT_NE(box, nullptr);
  wchar_t box_class[32] = {};
  GetClassNameW(box, box_class, 32);
  EXPECT_STREQ(box_class, L"QuorvellaPageBox");
  const RECT place = RectInParent(box);
  EXPECT_EQ(place.left, -3);
  EXPECT_EQ(place.top, -2);
  EXPECT_EQ(place.right - place.left, 300);
  EXPECT_EQ(place.bottom - place.top, 90);
  HWND browser = GetDlgItem(box, 0xE900);
  ASSERT_NE(browser, nullptr) << "the browser control's window";
  RECT inside{};
  GetClientRect(box, &inside);
  const RECT browser_place = RectInParent(browser);
  EXPECT_EQ(browser_place.left, 0);
  EXPECT_EQ(browser_place.top, 0);
  EXPECT_EQ(browser_place.right, inside.right);
  EXPECT_EQ(browser_place.bottom, inside.bottom);
  // Resized, the box gives the browser its new size.
  SetWindowPos(box, nullptr, 0, 0, 200, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  program.Settle();
  const RECT resized = RectInParent(browser);
  EXPECT_EQ(resized.right - resized.left, 200);
  EXPECT_EQ(resized.bottom - resized.top, 50);
  // Whether the page stays in the box (links to other schemes cancelled, new windows opened
  // only by a click and then in the default browser) is not seen here: Wine has no HTML engine,
  // so the control loads no page and raises no navigation or new-window events.
}

// Without the browser control (taken away from quorvella.exe by Wine's per-program DLL
// settings), the box is not built and the window works without it.
TEST(Win32WindowTest, WithoutTheBrowserControlTheWindowWorksWithoutTheBox) {
  constexpr wchar_t kOverrides[] = L"Software\\Wine\\AppDefaults\\quorvella.exe\\DllOverrides";
  HKEY overrides = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOverrides, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &overrides, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(overrides, L"ieframe", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                 sizeof(wchar_t));
  RegCloseKey(overrides);
  const Program program;
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\quorvella.exe");
  ASSERT_NE(program.window(), nullptr);
  if (PageBox(program)) GTEST_SKIP() << "the browser control could not be taken away (not Wine)";
  ASSERT_TRUE(WaitFor([&] { return program.Focus() == program.Control("编辑框1"); }));
  for (const char* next : {"按钮1", "编辑框2", "按钮2", "分隔条1", "编辑框1"}) {
    program.Press(VK_TAB);
    EXPECT_EQ(program.Focus(), program.Control(next)) << next;
  }
}

// Every visible top-level window of the program's class, looked for every few milliseconds
// from its making until it is stopped.
class TopLevelWatch {
 public:
  TopLevelWatch()
      : thread_([this] {
          while (!stop_) {
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                  wchar_t name[64] = {};
                  GetClassNameW(window, name, 64);
                  if (lstrcmpW(name, kWindowClass) == 0 && IsWindowVisible(window)) {
                    reinterpret_cast<std::set<HWND>*>(data)->insert(window);
                  }
                  return TRUE;
                },
                reinterpret_cast<LPARAM>(&seen_));
            std::this_thread::sleep_for(5ms);
          }
        }) {}
  ~TopLevelWatch() { Stop(); }
  std::set<HWND> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  std::set<HWND> seen_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST(Win32WindowTest, TheWindowIsOneNativeWindowFromStartToClose) {
  TopLevelWatch watch;
  {
    Program program;
    ASSERT_NE(program.window(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return PageBox(program) != nullptr; }));
    std::this_thread::sleep_for(1s);  // the notice strip is filled in after the window shows
    program.Press(VK_ESCAPE);
    EXPECT_EQ(program.ExitStatus(), 0u);
  }
  EXPECT_EQ(watch.Stop().size(), 1u);
}

TEST(Win32WindowTest, EscEndsTheProgramWithStatusZero) {
  Program program;
  ASSERT_NE(program.window(), nullptr);
  program.Press(VK_ESCAPE);
  EXPECT_EQ(program.ExitStatus(), 0u);
}

TEST(Win32WindowTest, OkWithoutABookShowsTheMessageAndEnterStartsNothing) {
  Program program;
  ASSERT_NE(program.window(), nullptr);
  // Enter in the count box: no button is of default type, so nothing starts.
  SetForegroundWindow(program.window());
  program.Press(VK_TAB);
  program.Press(VK_TAB);
  ASSERT_EQ(program.Focus(), program.Control("编辑框2"));
  program.Press(VK_RETURN);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(FindProcessWindow(program.Id(), kDialogClass, nullptr), nullptr);

  // Space on "确定" clicks it.
  program.Press(VK_TAB);
  ASSERT_EQ(program.Focus(), program.Control("按钮2"));
  program.Press(VK_SPACE);
  HWND box = program.Dialog(W("错误！").c_str());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(box, kMessageBoxText)), W("请选择要分割的文件！"));
  EXPECT_FALSE(IsWindowEnabled(program.window())) << "the box is modal";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; }));
  EXPECT_FALSE(program.ExitStatus(0ms).has_value());
}

// The file manager's window that the shell opened on `folder`, captioned with the folder's name
// (Explorer and Wine's explorer both do), or null.
HWND FolderWindow(const std::filesystem::path& folder) {
  struct Search {
    std::wstring caption;
    HWND found;
  } search{folder.filename().wstring(), nullptr};
  WaitFor([&] {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& wanted = *reinterpret_cast<Search*>(data);
          if (!IsWindowVisible(window) || TextOf(window) != wanted.caption) return TRUE;
          wanted.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

std::wstring WithBackslash(std::wstring folder) {
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

TEST(Win32WindowTest, AWholeSplitWritesThePartsOpensTheFolderAndShowsIt) {
  // The parts stay for the test script, which compares them with the Linux build's.
  const char* kept = std::getenv("QUORVELLA_WINDOW_SPLIT_DIR");
  TempDir scratch;
  const std::filesystem::path folder = kept && *kept ? std::filesystem::path(kept) : scratch.path();
  std::filesystem::create_directories(folder);
  const std::filesystem::path book = folder / "novel.txt";
  std::string text;
  for (int line = 0; line < 200; ++line) {
    text += testing::G("第" + std::to_string(line) + "行，一段用来分割的文字。").str() + "\r\n";
  }
  WriteFileBytes(book, text);
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const std::wstring book_path = std::filesystem::absolute(book).wstring();
  SendMessageW(program.Control("编辑框1"), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(book_path.c_str()));
  SendMessageW(program.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
  program.Click("按钮2");
  const std::wstring book_folder = WithBackslash(std::filesystem::absolute(folder).wstring());
  ASSERT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == book_folder; }))
      << "the path box shows the book's folder";
  for (const char* part : {"novel1.txt", "novel2.txt", "novel3.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / part)) << part;
  }
  HWND file_manager = FolderWindow(folder);
  EXPECT_NE(file_manager, nullptr) << "the shell opened the book's folder";
  if (file_manager) PostMessageW(file_manager, WM_CLOSE, 0, 0);
}

// A Big5 book, told by its own bytes, splits in the window as on the command line: every part
// but the last begins with the header in Big5, and the parts join to the book.
TEST(Win32WindowTest, ABig5BookSplitsWithItsOwnHeader) {
  TempDir folder;
  std::string text;
  for (int line = 0; line < 100; ++line) {
    text += Big5FromUtf8("第" + std::to_string(line) + "章 許功蓋，他說這是我們的書。\r\n").value();
  }
  WriteFileBytes(folder.path() / "big5.txt", text);
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const std::wstring book_path = std::filesystem::absolute(folder.path() / "big5.txt").wstring();
  SendMessageW(program.Control("编辑框1"), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(book_path.c_str()));
  SendMessageW(program.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2"));
  program.Click("按钮2");
  const std::wstring book_folder =
      WithBackslash(std::filesystem::absolute(folder.path()).wstring());
  ASSERT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == book_folder; }));
  const std::string header = "\xa5\xbb\xae\xd1\xa8\xcf\xa5\xce<Quorvella>\xa4\xc0\xb3\xce";
  const std::string first = ReadFileBytes(folder.path() / "big51.txt");
  ASSERT_EQ(first.substr(0, header.size()), header);
  EXPECT_EQ(first.substr(header.size()) + "\r\n" + ReadFileBytes(folder.path() / "big52.txt"),
            text);
  HWND file_manager = FolderWindow(folder.path());
  if (file_manager) PostMessageW(file_manager, WM_CLOSE, 0, 0);
}

// 每10章 and 每2K in the count box cut by chapters and by size after a preview in a list view:
// Enter writes the parts it lists, Esc writes nothing; a book with no heading says so in the
// preview. (Wine's list view draws its rows: the count of rows is read from it.)
TEST(Win32WindowTest, ChaptersAndSizesAfterAPreview) {
  ForgetSettings();
  TempDir folder;
  std::string text = testing::G("书名").str() + "\r\n";
  for (int chapter = 1; chapter <= 120; ++chapter) {
    text += testing::G("第" + std::to_string(chapter) + "章 标题").str() + "\r\n" +
            testing::G("　　这一章的正文，写得不长也不短。").str() + "\r\n";
  }
  WriteFileBytes(folder.path() / "book.txt", text);
  WriteFileBytes(folder.path() / "plain.txt", "no heading\r\nat all\r\n");
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const auto set_box = [&](const char* box, const std::wstring& text) {
    SendMessageW(program.Control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  };
  const auto parts = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::wstring book_path = std::filesystem::absolute(folder.path() / "book.txt").wstring();
  // The count box's tooltip says so: the window owns one tooltip, hidden until the pointer rests
  // on the box, with one tool.
  struct Tips {
    HWND owner;
    HWND found;
  } tips{program.window(), nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& wanted = *reinterpret_cast<Tips*>(data);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (lstrcmpW(name, TOOLTIPS_CLASSW) != 0 || GetWindow(window, GW_OWNER) != wanted.owner) {
          return TRUE;
        }
        wanted.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tips));
  ASSERT_NE(tips.found, nullptr);
  EXPECT_EQ(SendMessageW(tips.found, TTM_GETTOOLCOUNT, 0, 0), 1);

  set_box("编辑框1", book_path);
  set_box("编辑框2", W("每10章"));
  program.Click("按钮2");
  HWND preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  HWND list = FindWindowExW(preview, nullptr, L"SysListView32", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 12);
  program.Press(VK_RETURN, false, preview);
  const std::wstring book_folder =
      WithBackslash(std::filesystem::absolute(folder.path()).wstring());
  ASSERT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == book_folder; }));
  std::vector<std::string> names = parts();
  ASSERT_EQ(names.size(), 14u);  // the book, the book without headings, twelve parts
  EXPECT_EQ(names[1], "book01.txt");
  EXPECT_EQ(names[12], "book12.txt");
  const std::string header(kPartHeader.view());
  EXPECT_EQ(ReadFileBytes(folder.path() / "book01.txt").substr(0, header.size() + 2),
            header + "\r\n");
  if (HWND file_manager = FolderWindow(folder.path())) PostMessageW(file_manager, WM_CLOSE, 0, 0);
  for (const std::string& name : names) {
    if (name.starts_with("book") && name != "book.txt")
      std::filesystem::remove(folder.path() / name);
  }

  set_box("编辑框1", book_path);
  set_box("编辑框2", W("每2K"));
  program.Click("按钮2");
  preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  program.Press(VK_ESCAPE, false, preview);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; }));
  EXPECT_EQ(parts(), (std::vector<std::string>{"book.txt", "plain.txt"}));

  // 每2K章: whole chapters of at most 2 KiB each (about 49 bytes each: 3 parts).
  set_box("编辑框1", book_path);
  set_box("编辑框2", W("每2K章"));
  program.Click("按钮2");
  preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  list = FindWindowExW(preview, nullptr, L"SysListView32", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  program.Press(VK_RETURN, false, preview);
  ASSERT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == book_folder; }));
  EXPECT_EQ(parts(), (std::vector<std::string>{"book.txt", "book1.txt", "book2.txt", "book3.txt",
                                               "plain.txt"}));
  for (const char* name : {"book1.txt", "book2.txt"}) {
    const size_t size = ReadFileBytes(folder.path() / name).size();
    EXPECT_LE(size, header.size() + 2 + 2048) << name;
    EXPECT_GT(size + 49, header.size() + 2 + 2048) << name;  // the next chapter did not fit
  }
  EXPECT_EQ(ReadFileBytes(folder.path() / "book2.txt").substr(header.size() + 2, 2),
            testing::G("第").str());
  if (HWND file_manager = FolderWindow(folder.path())) PostMessageW(file_manager, WM_CLOSE, 0, 0);
  for (const char* name : {"book1.txt", "book2.txt", "book3.txt"}) {
    std::filesystem::remove(folder.path() / name);
  }

  // A book with no heading: the preview says so, and where a rule may be typed.
  set_box("编辑框1", std::filesystem::absolute(folder.path() / "plain.txt").wstring());
  set_box("编辑框2", W("每10章"));
  program.Click("按钮2");
  preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(TextOf(EditOf(preview, true)).find(W("书中没有找到章节标题。可以在下面写一条标题规则")),
            0u);
  program.Press(VK_ESCAPE, false, preview);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; }));
  EXPECT_EQ(parts(), (std::vector<std::string>{"book.txt", "plain.txt"}));
}

// 输出编码 in the preview: the book's own at first; Big5 chosen, the preview says the character
// it cannot hold; UTF-16LE chosen, Enter previews again in it and Enter once more writes the
// parts in it.
TEST(Win32WindowTest, TheOutputEncodingChosenInThePreviewIsWritten) {
  ForgetSettings();
  TempDir folder;
  std::string text = testing::G("书名").str() + "\r\n";
  for (int chapter = 1; chapter <= 4; ++chapter) {
    text += testing::G("第" + std::to_string(chapter) + "章 标题").str() + "\r\n" +
            testing::G("　　这一章的正文。").str() + "\r\n";
  }
  WriteFileBytes(folder.path() / "book.txt", text);
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const auto set_box = [&](const char* box, const std::wstring& value) {
    SendMessageW(program.Control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
  };
  const auto next_preview = [&](HWND shown) {
    WaitFor([&] { return !IsWindow(shown); });
    return program.Dialog(W("分割预览").c_str());
  };
  const auto rows = [](HWND dialog) {
    return SendMessageW(FindWindowExW(dialog, nullptr, L"SysListView32", nullptr), LVM_GETITEMCOUNT,
                        0, 0);
  };
  const auto encodings = [](HWND dialog) {
    return FindWindowExW(dialog, nullptr, L"ComboBox", nullptr);
  };
  const auto choose = [&](HWND dialog, const std::string& name) {
    const std::wstring wide = W(name);
    const LRESULT index =
        SendMessageW(encodings(dialog), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(wide.c_str()));
    ASSERT_NE(index, CB_ERR) << name;
    SendMessageW(encodings(dialog), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  };
  set_box("编辑框1", std::filesystem::absolute(folder.path() / "book.txt").wstring());
  set_box("编辑框2", W("每2章"));
  program.Click("按钮2");
  HWND preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(encodings(preview), nullptr);
  EXPECT_EQ(SendMessageW(encodings(preview), CB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(TextOf(encodings(preview)), W("原编码"));
  EXPECT_EQ(rows(preview), 2);

  choose(preview, "Big5");
  program.Press(VK_RETURN, false, preview);
  preview = next_preview(preview);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(rows(preview), 0);
  EXPECT_NE(TextOf(EditOf(preview, true)).find(W("无法用 Big5 表示")), std::wstring::npos);

  choose(preview, "UTF-16LE");
  program.Press(VK_RETURN, false, preview);
  preview = next_preview(preview);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(rows(preview), 2);
  EXPECT_EQ(TextOf(encodings(preview)), W("UTF-16LE"));
  program.Press(VK_RETURN, false, preview);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder.path() / "book2.txt"); }));
  const std::string first = ReadFileBytes(folder.path() / "book1.txt");
  EXPECT_EQ(first.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(first.substr(2),
            testing::Utf16OfUtf8("本书使用<Quorvella>分割\r\n书名\r\n第1章 标题\r\n"
                                 "　　这一章的正文。\r\n第2章 标题\r\n"
                                 "　　这一章的正文。\r\n",
                                 false));
  if (HWND file_manager = FolderWindow(folder.path())) PostMessageW(file_manager, WM_CLOSE, 0, 0);
}

// A heading rule typed in the preview: 重新预览 (or Enter in its box) shows what it finds; a
// rule that is no regular expression, or is found in no line, is said under the list and
// writes nothing; Enter writes the parts listed, and the rule is kept in the registry, where
// the program started again finds it for its next preview.
TEST(Win32WindowTest, AHeadingRuleTypedInThePreviewIsUsedAndRemembered) {
  ForgetSettings();
  TempDir folder;
  std::string text = testing::G("书名").str() + "\r\n";
  for (int chapter = 1; chapter <= 30; ++chapter) {
    text += testing::G("第" + std::to_string(chapter) + "章 标题").str() + "\r\n" +
            testing::G("　　这一章的正文。").str() + "\r\n";
  }
  WriteFileBytes(folder.path() / "book.txt", text);
  const std::wstring book_path = std::filesystem::absolute(folder.path() / "book.txt").wstring();
  const auto rows = [](HWND dialog) {
    return SendMessageW(FindWindowExW(dialog, nullptr, L"SysListView32", nullptr), LVM_GETITEMCOUNT,
                        0, 0);
  };
  const auto type_rule = [](HWND dialog, const std::string& rule) {
    const std::wstring wide = W(rule);
    SendMessageW(EditOf(dialog, false), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  };
  {
    Program program;
    ASSERT_NE(program.window(), nullptr);
    // The next preview, once `shown` has gone.
    const auto next_preview = [&](HWND shown) {
      WaitFor([&] { return !IsWindow(shown); });
      return program.Dialog(W("分割预览").c_str());
    };
    const auto set_box = [&](const char* box, const std::wstring& text) {
      SendMessageW(program.Control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    };
    set_box("编辑框1", book_path);
    set_box("编辑框2", W("每1章"));
    program.Click("按钮2");
    HWND preview = program.Dialog(W("分割预览").c_str());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(rows(preview), 30);  // the automatic choice: every chapter
    EXPECT_EQ(TextOf(EditOf(preview, false)), L"");
    HWND again = FindWindowExW(preview, nullptr, L"Button", W("重新预览").c_str());
    ASSERT_NE(again, nullptr);

    type_rule(preview, "^第(");
    PostMessageW(again, BM_CLICK, 0, 0);
    preview = next_preview(preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(rows(preview), 0);
    EXPECT_EQ(TextOf(EditOf(preview, false)), W("^第("));
    EXPECT_EQ(TextOf(EditOf(preview, true)).find(W("无效的标题规则“^第(”：第 ")), 0u);

    // Enter in the box previews the rule typed there.
    type_rule(preview, "^第99章");
    SendMessageW(preview, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(EditOf(preview, false)), TRUE);
    program.Press(VK_RETURN, false, preview);
    preview = next_preview(preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(rows(preview), 0);
    EXPECT_EQ(TextOf(EditOf(preview, true)), W("标题规则在书中没有找到任何一行，无法按章节分割！"));

    type_rule(preview, "^第.*0章");
    PostMessageW(FindWindowExW(preview, nullptr, L"Button", W("重新预览").c_str()), BM_CLICK, 0, 0);
    preview = next_preview(preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(rows(preview), 3);  // 第10章, 第20章, 第30章: the book's start goes with the first
    program.Press(VK_RETURN, false, preview);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder.path() / "book3.txt"); }));
    EXPECT_NE(ReadFileBytes(folder.path() / "book2.txt").find(testing::G("第20章").str()),
              std::string::npos);
    if (HWND file_manager = FolderWindow(folder.path())) {
      PostMessageW(file_manager, WM_CLOSE, 0, 0);
    }
  }
  wchar_t kept[64] = {};
  DWORD bytes = sizeof kept;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Quorvella", L"HeadingRule", RRF_RT_REG_SZ,
                         nullptr, kept, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(kept), W("^第.*0章"));

  Program again;
  ASSERT_NE(again.window(), nullptr);
  SendMessageW(again.Control("编辑框1"), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(book_path.c_str()));
  const std::wstring by_chapter = W("每1章");
  SendMessageW(again.Control("编辑框2"), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(by_chapter.c_str()));
  again.Click("按钮2");
  HWND preview = again.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(TextOf(EditOf(preview, false)), W("^第.*0章"));
  EXPECT_EQ(rows(preview), 3);
  again.Press(VK_ESCAPE, false, preview);
  ForgetSettings();
}

TEST(Win32WindowTest, TheEnginesRefusalsAndFailedPartsReachTheMessageBox) {
  TempDir folder;
  const std::filesystem::path book = folder.path() / "novel.txt";
  std::string text;
  for (int line = 0; line < 100; ++line) text += "line " + std::to_string(line) + "\r\n";
  WriteFileBytes(book, text);
  // Earlier parts marked read-only are kept, and listed: twenty names, then their total.
  constexpr int kReadOnlyParts = 25;
  for (int part = 1; part <= kReadOnlyParts; ++part) {
    const std::filesystem::path name = folder.path() / ("novel" + std::to_string(part) + ".txt");
    WriteFileBytes(name, "kept");
    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  Program program;
  ASSERT_NE(program.window(), nullptr);
  const std::wstring book_path = std::filesystem::absolute(book).wstring();
  SendMessageW(program.Control("编辑框1"), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(book_path.c_str()));
  const auto split_with = [&](const wchar_t* count) {
    SendMessageW(program.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(count));
    program.Click("按钮2");
    HWND box = program.Dialog(W("错误！").c_str());
    const std::wstring shown = box ? TextOf(GetDlgItem(box, kMessageBoxText)) : L"";
    if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; });
    return shown;
  };
  EXPECT_EQ(split_with(L"3:x"), W("以下文件无法创建，没有写入任何文件：\r\n") +
                                    folder.path().wstring() +
                                    W("\\novel3:x.txt（文件名中含有不能使用的字符）"));
  const std::wstring failed = split_with(L"30");
  EXPECT_EQ(failed.find(W("以下文件写入失败：")), 0u) << Utf8FromWide(failed);
  EXPECT_NE(failed.find(W("novel20.txt（文件为只读）")), std::wstring::npos);
  EXPECT_EQ(failed.find(L"novel21.txt"), std::wstring::npos);
  EXPECT_NE(failed.find(W("……共 25 个文件")), std::wstring::npos) << Utf8FromWide(failed);
  EXPECT_EQ(ReadFileBytes(folder.path() / "novel1.txt"), "kept");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "novel30.txt"));
  for (int part = 1; part <= kReadOnlyParts; ++part) {
    SetFileAttributesW((folder.path() / ("novel" + std::to_string(part) + ".txt")).c_str(),
                       FILE_ATTRIBUTE_NORMAL);
  }
}

TEST(Win32WindowTest, TheDialogShowsTheFilterAndTheLastNameAndCancelKeepsIt) {
  TempDir folder;
  const std::filesystem::path book = folder.path() / "book.txt";
  WriteFileBytes(book, "x\r\n");
  const std::wstring book_path = std::filesystem::absolute(book).wstring();
  Program program;
  ASSERT_NE(program.window(), nullptr);

  // First use, confirmed: the path box gets the file.
  program.Click("按钮1");
  HWND dialog = program.Dialog(nullptr);
  ASSERT_NE(dialog, nullptr);
  HWND filter = GetDlgItem(dialog, kFilterCombo);
  ASSERT_EQ(SendMessageW(filter, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(TextOf(filter), W("文本文件"));
  EXPECT_FALSE(IsWindowEnabled(program.window()));
  // It starts in the user's Documents, not in the program's folder with its read-me: a bare
  // name confirmed there is a file of Documents.
  PWSTR documents = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents)));
  const std::filesystem::path probe = std::filesystem::path(documents) / L"quorvella-probe.txt";
  CoTaskMemFree(documents);
  WriteFileBytes(probe, "x\r\n");
  SetDlgItemTextW(dialog, kFileNameCombo, L"quorvella-probe.txt");
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == probe.wstring(); }))
      << "the dialog started elsewhere";
  std::filesystem::remove(probe);
  program.Click("按钮1");
  dialog = program.Dialog(nullptr);
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextW(dialog, kFileNameCombo, book_path.c_str());
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == book_path; }));

  // Typed over, then the dialog again: it shows the last file, and Cancel puts it back.
  SendMessageW(program.Control("编辑框1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
  program.Click("按钮1");
  dialog = program.Dialog(nullptr);
  ASSERT_NE(dialog, nullptr);
  // The dialog opens in the file's folder with its name in the name field.
  EXPECT_EQ(TextOf(GetDlgItem(dialog, kFileNameCombo)), L"book.txt");
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return TextOf(program.Control("编辑框1")) == book_path; }));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; }));
}

TEST(Win32WindowTest, AFatalErrorOnAnotherThreadShowsItsBoxAndEndsWithStatusMinusOne) {
  Program program(L"win32_window_probe.exe");
  ASSERT_NE(program.window(), nullptr);
  HWND box = program.Dialog(W("错误").c_str());
  ASSERT_NE(box, nullptr);
  const std::wstring text = TextOf(GetDlgItem(box, kMessageBoxText));
  EXPECT_NE(text.find(W("运行时出错!")), std::wstring::npos);
  EXPECT_NE(text.find(W("错误信息：探针的错误")), std::wstring::npos);
  EXPECT_FALSE(program.ExitStatus(300ms).has_value()) << "the box waits for the user";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(program.ExitStatus(), static_cast<DWORD>(-1));
}

// The probe drops the files on its own window once it is up, as Explorer does: a drop's memory
// belongs to the process it is dropped on. That the system delivers Explorer's drops to the
// window rests on its WS_EX_ACCEPTFILES style, checked here too.
TEST(Win32WindowTest, ABookFileDroppedOnTheWindowIsTheBook) {
  TempDir dir;
  WriteFileBytes(dir.path() / "book.txt", "AAAA\r\n");
  WriteFileBytes(dir.path() / "other.txt", "BBBB\r\n");
  const auto quoted = [&dir](const char* name) {
    return L"\"" + (dir.path() / name).wstring() + L"\"";
  };
  {
    Program program(L"win32_window_probe.exe", L"drop " + quoted("book.txt"));
    ASSERT_NE(program.window(), nullptr);
    EXPECT_NE(GetWindowLongPtrW(program.window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_TRUE(WaitFor(
        [&] { return TextOf(program.Control("编辑框1")) == (dir.path() / "book.txt").wstring(); }));
  }
  // Several books, or a folder's, are taken together.
  for (const std::wstring& several :
       {quoted("book.txt") + L" " + quoted("other.txt"), L"\"" + dir.path().wstring() + L"\""}) {
    Program program(L"win32_window_probe.exe", L"drop " + several);
    ASSERT_NE(program.window(), nullptr);
    EXPECT_TRUE(WaitFor([&] {
      return TextOf(program.Control("编辑框1")) == W("2 本书：book.txt、other.txt");
    })) << Utf8FromWide(TextOf(program.Control("编辑框1")));
  }
}

// While a split runs, the window takes no input: its controls are off and a book dropped
// meanwhile is not taken, so that the folder the split ends with does not write over it. (The
// probe slows the split once the book is read, and drops the other book then.)
TEST(Win32WindowTest, TheWindowTakesNoInputWhileASplitRuns) {
  TempDir dir;
  WriteFileBytes(dir.path() / "book.txt", "AAAA\r\nBBBB\r\nCCCC\r\n");
  WriteFileBytes(dir.path() / "other.txt", "DDDD\r\n");
  Program program(
      L"win32_window_probe.exe",
      L"slow \"" + std::filesystem::absolute(dir.path() / "other.txt").wstring() + L"\"");
  ASSERT_NE(program.window(), nullptr);
  const std::wstring book = std::filesystem::absolute(dir.path() / "book.txt").wstring();
  HWND box = program.Control("编辑框1");
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(book.c_str()));
  SendMessageW(program.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2"));
  program.Click("按钮2");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(box) == FALSE; }));
  EXPECT_FALSE(IsWindowEnabled(program.Control("按钮1")));
  std::this_thread::sleep_for(1000ms);  // the other book is dropped meanwhile
  EXPECT_EQ(TextOf(box), book);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(box) != FALSE; }));
  EXPECT_EQ(TextOf(box), WithBackslash(std::filesystem::absolute(dir.path()).wstring()));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "book2.txt"));
  if (HWND file_manager = FolderWindow(dir.path())) PostMessageW(file_manager, WM_CLOSE, 0, 0);
}

// Three books dropped at once: one cut for all, one preview listing every book's parts (and why
// one has none), Enter, then one box that says how many were split and why one was not.
TEST(Win32WindowTest, ManyBooksAreSplitWithOnePreviewAndOneSummary) {
  ForgetSettings();
  TempDir dir;
  std::string novel = testing::G("书名").str() + "\r\n";
  for (int chapter = 1; chapter <= 20; ++chapter) {
    novel += testing::G("第" + std::to_string(chapter) + "章 标题").str() + "\r\n" +
             testing::G("　　这一章的正文。").str() + "\r\n";
  }
  WriteFileBytes(dir.path() / "a.txt", novel);
  WriteFileBytes(dir.path() / "b.txt", novel);
  WriteFileBytes(dir.path() / "c.txt", "no heading\r\nat all\r\n");
  std::wstring dropped = L"drop";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    dropped += L" \"" + (dir.path() / name).wstring() + L"\"";
  }
  Program program(L"win32_window_probe.exe", dropped);
  ASSERT_NE(program.window(), nullptr);
  ASSERT_TRUE(WaitFor(
      [&] { return TextOf(program.Control("编辑框1")) == W("3 本书：a.txt、b.txt、c.txt"); }));
  const std::wstring rule = W("每10章");
  SendMessageW(program.Control("编辑框2"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rule.c_str()));
  program.Click("按钮2");
  HWND preview = program.Dialog(W("分割预览").c_str());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(SendMessageW(FindWindowExW(preview, nullptr, L"SysListView32", nullptr),
                         LVM_GETITEMCOUNT, 0, 0),
            4);
  EXPECT_EQ(TextOf(EditOf(preview, true)).find(W("c.txt：书中没有找到章节标题")), 0u);
  program.Press(VK_RETURN, false, preview);
  HWND summary = program.Dialog(W("分割结果").c_str());
  ASSERT_NE(summary, nullptr);
  const std::wstring shown = TextOf(GetDlgItem(summary, kMessageBoxText));
  EXPECT_EQ(shown.find(W("共 3 本：成功 2 本，失败 1 本\r\nc.txt：失败，")), 0u)
      << Utf8FromWide(shown);
  PostMessageW(summary, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "a2.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "b2.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "c1.txt"));
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(program.window()) != FALSE; }));
  if (HWND file_manager = FolderWindow(dir.path())) PostMessageW(file_manager, WM_CLOSE, 0, 0);
}

// The page box's event sink, called as the browser control calls it, with a real control as the
// page's frame. Wine's control loads no page and raises no events, so that a site page that
// cannot be loaded makes the box navigate to the program's copy is not seen working here: what
// is seen is the sink's part and the copy in the program's resources.
class PageEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IWebBrowser2, browser_.ReceiveVoid())));
    site_ = new BrowserSite(nullptr, nullptr, kCopy, [this](const wchar_t* address) {
      failed_.push_back(address);
      return failed_.back() == kSitePage;
    });
    site_->Watch(browser_.get());
  }
  void TearDown() override {
    if (site_) {
      site_->Detach();
      site_->Release();
    }
    browser_.Reset();
    OleUninitialize();
  }

  // Raises an event with its arguments as the interface lists them and a cancel flag last;
  // says whether the sink set the flag.
  bool Raise(DISPID event, std::vector<VARIANT> arguments) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT flag{};
    flag.vt = VT_BOOL | VT_BYREF;
    flag.pboolVal = &cancel;
    arguments.push_back(flag);
    std::reverse(arguments.begin(), arguments.end());  // the call passes them last first
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    site_->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
    return cancel != VARIANT_FALSE;
  }
  VARIANT Frame(IDispatch* frame) {
    VARIANT value{};
    value.vt = VT_DISPATCH;
    value.pdispVal = frame;
    return value;
  }
  VARIANT String(BSTR text) {
    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
  }
  bool NavigateError(IDispatch* frame, const wchar_t* address) {
    const ScopedBstr text(address), none(L"");
    VARIANT status{};
    status.vt = VT_I4;
    status.lVal = 404;
    return Raise(DISPID_NAVIGATEERROR,
                 {Frame(frame), String(text.get()), String(none.get()), status});
  }
  bool BeforeNavigate(const wchar_t* address) {
    const ScopedBstr text(address), none(L"");
    VARIANT empty{};
    return Raise(DISPID_BEFORENAVIGATE2, {Frame(browser_.get()), String(text.get()), empty,
                                          String(none.get()), empty, empty});
  }

  static constexpr const wchar_t* kSitePage = L"http://www.quorvella.example/zq/jqq.htm";
  static constexpr const wchar_t* kCopy = L"res://C:\\Programs\\quorvella.exe/JQQ.HTM";
  ScopedComPtr<IWebBrowser2> browser_;
  BrowserSite* site_ = nullptr;
  std::vector<std::wstring> failed_;
};

TEST_F(PageEventsTest, TheErrorPageGivesWayOnlyWhereTheBoxShowsAnotherPage) {
  EXPECT_TRUE(NavigateError(browser_.get(), kSitePage));
  EXPECT_FALSE(NavigateError(browser_.get(), L"http://elsewhere.example/"));
  // A frame inside the page is the page's own business.
  ScopedComPtr<IWebBrowser2> other;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWebBrowser2, other.ReceiveVoid())));
  EXPECT_FALSE(NavigateError(other.get(), kSitePage));
  EXPECT_EQ(failed_, (std::vector<std::wstring>{kSitePage, L"http://elsewhere.example/"}));
}

TEST_F(PageEventsTest, ThePageMayGoToTheProgramsCopyAndToNoOtherLocalAddress) {
  EXPECT_FALSE(BeforeNavigate(kCopy));
  EXPECT_FALSE(BeforeNavigate(kSitePage));
  EXPECT_TRUE(BeforeNavigate(L"res://C:\\Windows\\System32\\shdoclc.dll/dnserror.htm"));
  EXPECT_TRUE(BeforeNavigate(L"file:///C:/Windows/win.ini"));
}

TEST(Win32PageBoxTest, TheProgramCarriesTheSitesPage) {
  HMODULE program = LoadLibraryExW((HereFolder() / L"quorvella.exe").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  HRSRC found = FindResourceW(program, W(QUORVELLA_SITE_COPY_NAME).c_str(), RT_HTML);
  ASSERT_NE(found, nullptr);
  const std::string page(static_cast<const char*>(LockResource(LoadResource(program, found))),
                         SizeofResource(program, found));
  EXPECT_NE(page.find("<title>\xb6\xc1\xca\xe9</title>"), std::string::npos)  // 读书, GBK
      << page;
  FreeLibrary(program);
}

TEST(Win32CallsTest, MessageBoxStylesAndResults) {
  EXPECT_EQ(InfoBoxStyle(0), static_cast<UINT>(MB_TASKMODAL));
  EXPECT_EQ(InfoBoxStyle(MB_SYSTEMMODAL), static_cast<UINT>(MB_SYSTEMMODAL));
  EXPECT_EQ(InfoBoxStyle(MB_YESNO | MB_ICONERROR),
            static_cast<UINT>(MB_YESNO | MB_ICONERROR | MB_TASKMODAL));
  const std::pair<int, int32_t> results[] = {{IDOK, 0},    {IDCANCEL, 1}, {IDABORT, 2},
                                             {IDRETRY, 3}, {IDIGNORE, 4}, {IDYES, 5},
                                             {IDNO, 6},    {0, 0},        {IDCLOSE, 0}};
  for (const auto& [pressed, result] : results)
    EXPECT_EQ(InfoBoxResult(pressed), result) << pressed;
}

TEST(Win32CallsTest, ShellVerbsAndFileDialogFlags) {
  const std::pair<int32_t, const wchar_t*> verbs[] = {{1, L"edit"}, {2, L"explore"}, {3, L"find"},
                                                      {4, L"open"}, {5, L"print"},   {0, nullptr},
                                                      {6, nullptr}, {-1, nullptr}};
  for (const auto& [operation, verb] : verbs) {
    const wchar_t* given = ShellVerb(operation);
    if (verb) {
      EXPECT_STREQ(given, verb) << operation;
    } else {
      EXPECT_EQ(given, nullptr) << operation;
    }
  }
  // The settings of 通用对话框1, and a logical setting that is 2, which counts as not set.
  EXPECT_EQ(OpenFileFlags(0, 1, 1, 1, 0),
            static_cast<DWORD>(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT |
                               OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING));
  EXPECT_EQ(OpenFileFlags(1, 2, 0, 0, 1),
            static_cast<DWORD>(OFN_HIDEREADONLY | OFN_CREATEPROMPT | OFN_NOCHANGEDIR |
                               OFN_EXPLORER | OFN_ENABLESIZING));
}

TEST(Win32WindowTest, DraggingTheSeparatorLeavesItWhereItWas) {
  Program program;
  ASSERT_NE(program.window(), nullptr);
  HWND bar = program.Control("分隔条1");
  const RECT before = RectInParent(bar);
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 1));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, -40));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(10, -40));
  program.Settle();
  const RECT after = RectInParent(bar);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.left, before.left);
  EXPECT_FALSE(program.ExitStatus(0ms).has_value());
}

}  // namespace
}  // namespace quorvella

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace quorvella {
namespace {

// A default value under HKEY_CLASSES_ROOT, set for a test and put back after it.
class ClassesRootValue {
 public:
  ClassesRootValue(const std::wstring& key, const std::wstring& value) : key_(key) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot open a key of HKEY_CLASSES_ROOT";
      return;
    }
    wchar_t old[1024] = {};
    DWORD size = sizeof old;
    had_ = RegQueryValueExW(opened, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old),
                            &size) == ERROR_SUCCESS;
    old_ = old;
    Write(opened, value);
    RegCloseKey(opened);
  }
  ~ClassesRootValue() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key_.c_str(), 0, KEY_ALL_ACCESS, &opened) !=
        ERROR_SUCCESS) {
      return;
    }
    if (had_) {
      Write(opened, old_);
    } else {
      RegDeleteValueW(opened, nullptr);
    }
    RegCloseKey(opened);
  }

 private:
  static void Write(HKEY key, const std::wstring& value) {
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }

  std::wstring key_;
  std::wstring old_;
  bool had_ = false;
};

// How many pixels of the strip, as the screen shows it, are of `colour`.
int PixelsOf(HWND strip, COLORREF colour) {
  RECT client{};
  GetClientRect(strip, &client);
  MapWindowPoints(strip, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Copied from the screen into a bitmap of ours: another program's window cannot be read.
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, screen, client.left, client.top, SRCCOPY);
  GdiFlush();
  int count = 0;
  const auto* pixels = static_cast<const uint32_t*>(bits);
  // A DIB's pixels are 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
  const uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  for (int i = 0; pixels && i < width * height; ++i) count += (pixels[i] & 0xFFFFFF) == wanted;
  SelectObject(copy, previous);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  return count;
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The strip's caption is red, turns blue while the pointer is over it, and red again once the
// pointer is seen outside, however fast it left.
TEST(Win32LinkStripTest, TheCaptionTurnsBlueUnderThePointerAndRedAgainOutside) {
  const Program program;
  HWND strip = program.Control("超级链接框2");
  ASSERT_NE(strip, nullptr);
  program.Settle();
  EXPECT_GT(PixelsOf(strip, kRed), 0);
  EXPECT_EQ(PixelsOf(strip, kBlue), 0);
  PostMessageW(strip, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  program.Settle();
  EXPECT_GT(PixelsOf(strip, kBlue), 0);
  EXPECT_EQ(PixelsOf(strip, kRed), 0);
  PostMessageW(strip, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-300), 10));
  program.Settle();
  EXPECT_GT(PixelsOf(strip, kRed), 0);
  EXPECT_EQ(PixelsOf(strip, kBlue), 0);
}

// What a click opened, as the command registered for it wrote it down: one line per start.
std::vector<std::string> Opened(const std::filesystem::path& record) {
  std::vector<std::string> lines;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A click opens the site's root with the shell, a double click once; when the shell cannot,
// the program registered for ".htm" pages is started with the address.
TEST(Win32LinkStripTest, AClickOpensTheAddressOnceAndFallsBackToThePageHandler) {
  TempDir dir;
  const std::filesystem::path shell_record = dir.path() / "shell.txt";
  const std::filesystem::path page_record = dir.path() / "page.txt";
  // A command that writes its first argument down, as a browser registered for addresses
  // would take it: the page handler's command line is cut at its "%1".
  const auto recorder = [](const std::filesystem::path& record) {
    const std::filesystem::path script = record.wstring() + L".bat";
    WriteFileBytes(script, "@echo %1>>\"" + record.string() + "\"\r\n");
    return L"cmd.exe /c " + script.wstring() + L" %1";
  };
  const std::string root(SiteRoot().view());
  {
    const ClassesRootValue shell(L"http\\shell\\open\\command", recorder(shell_record));
    const Program program;
    HWND strip = program.Control("超级链接框2");
    PostMessageW(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    PostMessageW(strip, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    PostMessageW(strip, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
    PostMessageW(strip, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    WaitFor([&] { return !Opened(shell_record).empty(); });
    std::this_thread::sleep_for(1s);  // a second start would have written by now
    EXPECT_EQ(Opened(shell_record), std::vector<std::string>{root});
  }
  {
    // A handler that cannot be started: the shell fails, and the page handler takes over.
    const ClassesRootValue shell(L"http\\shell\\open\\command", L"Z:\\no\\such.exe \"%1\"");
    const ClassesRootValue page_class(L".htm", L"QuorvellaTestPage");
    const ClassesRootValue page(L"QuorvellaTestPage\\shell\\open\\command", recorder(page_record));
    const Program program;
    PostMessageW(program.Control("超级链接框2"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    WaitFor([&] { return !Opened(page_record).empty(); });
    EXPECT_EQ(Opened(page_record), std::vector<std::string>{root});
  }
}

}  // namespace
}  // namespace quorvella
