#include "values/code_page.h"

#include <gtest/gtest.h>

#include <iostream>

#include "split/encodings/part_header.h"
#include "split/job/messages.h"
#include "test_support.h"
#include "values/fatal_messages.h"
#include "values/file_error.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

using testing::G;
using testing::T;

TEST(CodePageTest, FixedTextsAreStoredAsTheirCodePageBytes) {
  EXPECT_EQ(kPartHeader, G("本书使用<Quorvella>分割"));
  EXPECT_EQ(kErrorTitle, G("错误！"));
  EXPECT_EQ(kNoBookMessage, G("请选择要分割的文件！"));
  EXPECT_EQ(kUnreadableBookMessage, G("无法读取要分割的文件！"));
  EXPECT_EQ(kNotPlainTextMessage, G("文件不是纯文本，无法分割！"));
  EXPECT_EQ(kBadCountMessage, G("请输入 1 到 10000 之间的分割份数！"));
  EXPECT_EQ(kWriteFailedMessage, G("以下文件写入失败："));
  EXPECT_EQ(kRuntimeErrorText, G("运行时出错!"));
  EXPECT_EQ(OutOfMemoryMessage(1048577), G("分配 1048577 字节内存失败!"));
  EXPECT_EQ(kNameRefusedMessage, G("以下文件无法创建，没有写入任何文件："));
  EXPECT_EQ(TextJoin({kReasonOpen, kForbiddenCharacterReason, kReasonClose}),
            G("（文件名中含有不能使用的字符）"));
  EXPECT_EQ(kDeviceNameReason, G("文件名是系统保留的设备名"));
  EXPECT_EQ(kNameTooLongReason, G("文件名太长"));
  EXPECT_EQ(kPathTooLongReason, G("路径太长"));
  EXPECT_EQ(FileErrorText(kMarkedReadOnly), G("文件为只读"));
  EXPECT_EQ(kBookChangedMessage, G("电子书在分割过程中被改动，请重新分割！"));
  EXPECT_EQ(TextJoin({kMoreFilesBefore, T("7"), kMoreFilesAfter}), G("……共 7 个文件"));
}

// A notice or name with a byte pair that is no character still shows the rest as it is.
TEST(CodePageTest, ShownTextsReplaceOnlyWhatIsNoCharacter) {
  struct Case {
    std::string bytes, utf8, escaped;
  } cases[] = {
      {"\xd6\xd0\xce\xc4", "中文", "中文"},
      {"\xd6\xd0\x80\x41\xce\xc4", "中\uFFFD文", "中\\x80\\x41文"},
      {"A\xff\xff"
       "B",
       "A\uFFFDB", "A\\xFF\\xFFB"},
      {"\xce\xc4\x81", "文\uFFFD", "文\\x81"},  // a first byte alone at the end
      {"\x94\x39\xfc\x36", "😀", "😀"},           // a four-byte character
  };
  for (const Case& c : cases) {
    if (!testing::HasGb18030() && (c.utf8 == "😀" || c.bytes.find('\x80') != std::string::npos)) {
      std::cout << "Skipped under GBK (code page 936): " << c.escaped << "\n";
      continue;
    }
    EXPECT_EQ(ToUtf8Shown(T(c.bytes)), c.utf8) << c.utf8;
    EXPECT_EQ(ToLocaleEscaped(T(c.bytes)), c.escaped) << c.escaped;  // the tests' locale: UTF-8
  }
}

TEST(CodePageTest, ConvertsBothWaysAndRefusesWhatDoesNotConvert) {
  EXPECT_EQ(G("淺"), T("\x9c\x5c"));
  EXPECT_EQ(ToUtf8(T("\xd6\xd0\xce\xc4")), "中文");
  if (testing::HasGb18030()) {
    EXPECT_EQ(ToUtf8(G("😀")), "😀");  // four-byte forms survive the round trip
  } else {
    std::cout << "Skipped under GBK (code page 936): four-byte characters\n";
  }
  EXPECT_EQ(ToLocale(T("\x81")), std::nullopt);  // a lone first byte
  EXPECT_EQ(FromUtf8("\xff"), std::nullopt);
  // A character the code page lacks is none, never the one the system finds closest (Windows
  // writes é as e, and in GBK ¥ as ￥, unless told not to).
  EXPECT_EQ(Big5FromUtf8("é"), std::nullopt);
  if (!testing::HasGb18030()) {
    EXPECT_EQ(FromUtf8("¥"), std::nullopt);
  }
  EXPECT_EQ(ToLocale(Text()), "");
}

}  // namespace
}  // namespace quorvella
