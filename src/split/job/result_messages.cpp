#include "split/job/result_messages.h"

#include <cstdio>
#include <optional>
#include <string>

#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
#include "split/job/messages.h"
#include "split/job/split_request.h"
#include "values/code_page.h"
#include "values/file_names.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

const Text kCrLf = "\r\n"_text;

// A file's name and, in brackets after it, why it could not be made, read or written.
std::string WithReason(const Text& name, const Text& reason) {
  std::string line(name.view());
  line.append(kReasonOpen.view()).append(reason.view()).append(kReasonClose.view());
  return line;
}

const Text& ReasonFor(NameProblem problem) {
  switch (problem) {
    case NameProblem::kDeviceName:
      return kDeviceNameReason;
    case NameProblem::kNameTooLong:
      return kNameTooLongReason;
    case NameProblem::kPathTooLong:
      return kPathTooLongReason;
    case NameProblem::kNone:
    case NameProblem::kForbiddenCharacter:
      break;
  }
  return kForbiddenCharacterReason;
}

// A first line, then `name` with its reason on a line of its own.
Text WithNamedReason(const Text& first, const Text& name, const Text& reason) {
  return Text::Copy(std::string(first.view()) + std::string(kCrLf.view()) +
                    WithReason(name, reason));
}

// 文件开头的字节顺序标记表明它是 X 文本，与指定的 Y 不符，无法分割！
Text MarkContradictsMessage(Encoding marked, Encoding chosen) {
  std::string message = "文件开头的字节顺序标记表明它是 ";
  message.append(Codec::Of(marked).name()).append(" 文本，与指定的 ");
  message.append(Codec::Of(chosen).name()).append(" 不符，无法分割！");
  return Utf8Text(message);
}

// 文件不是有效的 X 文本，无法按 X 分割！
Text NotValidMessage(Encoding chosen) {
  std::string message = "文件不是有效的 ";
  message.append(Codec::Of(chosen).name()).append(" 文本，无法按 ");
  message.append(Codec::Of(chosen).name()).append(" 分割！");
  return Utf8Text(message);
}

// 按此方式分割会超过 10000 份，无法分割！ — said as soon as it is certain, before the rest
// of the book is read for the whole count.
Text TooManyPartsMessage() {
  return Utf8Text("按此方式分割会超过 " + std::to_string(kMostParts) + " 份，无法分割！");
}

// "第 N 行（novel3.txt）的“😀”（U+1F600）无法用 GBK 表示，没有写入任何文件。", or of bytes
// that are no character: "第 N 行（novel3.txt）的字节 FF A1 不是 GBK 字符，无法转换，没有写入任何
// 文件。" The character itself is shown only where the system's code page holds it.
Text NotConvertibleMessage(const Refused& refused) {
  const Text name = FileNameOf(refused.part);
  const Unconverted& what = refused.unconverted;
  char code[16];
  std::string after;
  if (what.bytes.empty()) {
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(what.character));
    const std::string character = EncodeUtf8(std::u32string_view(&what.character, 1));
    after = FromUtf8(character) ? "“" + character + "”（" + code + "）" : std::string(code);
    after =
        "）的" + after + "无法用 " + OutputEncodingName(refused.to) + " 表示，没有写入任何文件。";
  } else {
    std::string bytes;
    for (const char byte : what.bytes) {
      std::snprintf(code, sizeof code, "%s%02X", bytes.empty() ? "" : " ",
                    static_cast<unsigned char>(byte));
      bytes += code;
    }
    after = "）的字节 " + bytes + " 不是 " + Codec::Of(refused.book_encoding).name() +
            " 字符，无法转换，没有写入任何文件。";
  }
  return TextJoin(
      {Utf8Text("第 " + std::to_string(refused.line) + " 行（"), name, Utf8Text(after)});
}

Text RefusedMessage(const SplitResult& result) {
  const Refused& refused = result.refused;
  switch (refused.reason) {
    case Refusal::kNoBook:
      return kNoBookMessage;
    case Refusal::kBadCount:
      return kBadCountMessage;
    case Refusal::kNameRefused:
      return WithNamedReason(kNameRefusedMessage, refused.name.name,
                             ReasonFor(refused.name.problem));
    case Refusal::kUnreadableBook:
      if (refused.cause == kNoFileError) return kUnreadableBookMessage;
      return WithNamedReason(kUnreadableBookMessage, result.book, ReadErrorText(refused.cause));
    case Refusal::kNotPlainText:
      return kNotPlainTextMessage;
    case Refusal::kBookChanged:
      return kBookChangedMessage;
    case Refusal::kMarkContradicts:
      return MarkContradictsMessage(refused.marked, refused.chosen);
    case Refusal::kNotValid:
      return NotValidMessage(refused.chosen);
    case Refusal::kNoChapter:
      // 书中没有找到章节标题，无法按章节分割！请改用 --size 或份数分割。
      return Utf8Text("书中没有找到章节标题，无法按章节分割！请改用 --size 或份数分割。");
    case Refusal::kNoRuleHeading:
      // 标题规则在书中没有找到任何一行，无法按章节分割！
      return Utf8Text("标题规则在书中没有找到任何一行，无法按章节分割！");
    case Refusal::kHeadingRuleTooComplex:
      // 标题规则太复杂，无法判断第 N 行是不是标题，没有写入任何文件。
      return Utf8Text("标题规则太复杂，无法判断第 " + std::to_string(refused.line) +
                      " 行是不是标题，没有写入任何文件。");
    case Refusal::kTooManyParts:
      return TooManyPartsMessage();
    case Refusal::kTooFewFiles:
      // 系统允许同时打开的文件数（上限 N）已经用完，无法写入分割的文件！
      return Utf8Text("系统允许同时打开的文件数（上限 " + std::to_string(refused.open_file_limit) +
                      "）已经用完，无法写入分割的文件！");
    case Refusal::kNotConvertible:
      return NotConvertibleMessage(refused);
    case Refusal::kFolderNotMade:
      // 无法创建要写入的文件夹： — then the folder with the system's reason.
      return WithNamedReason(Utf8Text("无法创建要写入的文件夹："), result.folder,
                             FileErrorText(refused.cause));
  }
  return kUnreadableBookMessage;
}

// 以下文件写入失败： and the names with their reasons, each on a line of its own; past `most`
// names, only their total.
Text FailedPartsMessage(const std::vector<FailedPart>& failed, size_t most) {
  std::string message(kWriteFailedMessage.view());
  for (size_t i = 0; i < failed.size() && i < most; ++i) {
    message.append(kCrLf.view()).append(WithReason(failed[i].name, FileErrorText(failed[i].error)));
  }
  if (failed.size() > most) {
    message.append(kCrLf.view()).append(kMoreFilesBefore.view());
    message.append(std::to_string(failed.size())).append(kMoreFilesAfter.view());
  }
  return Text::Copy(message);
}

}  // namespace

Text ResultMessage(const SplitResult& result, size_t most_listed) {
  switch (result.kind) {
    case SplitResult::Kind::kRefused:
      return RefusedMessage(result);
    case SplitResult::Kind::kPartsFailed:
      return FailedPartsMessage(result.failed, most_listed);
    case SplitResult::Kind::kNotFlushed:
      // 各份文件都已写好，但系统没能确认它们的文件名已存到磁盘上，断电后可能丢失： — then the
      // folder with the system's reason.
      return WithNamedReason(
          Utf8Text("各份文件都已写好，但系统没能确认它们的文件名已存到磁盘上，断电后可能丢失："),
          result.folder, FileErrorText(result.names_flush));
    case SplitResult::Kind::kWritten:
    case SplitResult::Kind::kPreviewed:
      break;
  }
  return {};
}

}  // namespace quorvella
