#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "values/text.h"

namespace quorvella {

struct PreviewTable;

// How the preview of a split by a rule was closed, and what its heading rule box held then.
struct PreviewAnswer {
  enum class Choice {
    kCancel,        // 取消, Esc, or closing it
    kSplit,         // 确定, or Enter
    kPreviewAgain,  // 重新预览
  };
  Choice choice = Choice::kCancel;
  Text heading_rule;    // as typed; empty for a preview without the box
  size_t encoding = 0;  // the encoding chosen, as PreviewTable::encoding
};

// What the window's toolkit does for the toolkit-free services: the main thread, the error
// box, its share of the end work, the message box and the desktop's shell. One is in use
// while the window runs.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  virtual bool OnMainThread() const = 0;
  // Runs `work` on the main thread while the calling thread waits for it.
  virtual void RunOnMainThread(const std::function<void()>& work) = 0;

  // The fatal error's box: modal, without an owner, captioned "错误", with the error icon.
  virtual void ShowFatalBox(const Text& text) = 0;
  // The end work's share of the toolkit, after the windows are destroyed: what it keeps for
  // the controls and the hand-over to the main thread; then, after the files are closed, the
  // system services started with the program.
  virtual void ReleaseResources() = 0;
  virtual void EndSystemServices() = 0;

  // A modal message box over the program's windows. `flags` are the message-box style bits:
  // the buttons (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
  // 5 Retry/Cancel), the icon (0x10 error, 0x20 question, 0x30 warning, 0x40 information), the
  // default button (0x100 the second, 0x200 the third) and the modality. The caption is
  // "信息：" when no title is given. Gives the button that closed it: OK 0, Cancel 1, Abort 2,
  // Retry 3, Ignore 4, Yes 5, No 6.
  virtual int32_t InfoBox(const Text& message, int32_t flags, const std::optional<Text>& title) = 0;
  // Hands `target` to the desktop's shell with the verb of `operation`.
  virtual void ShellOpen(int32_t operation, const Text& target) = 0;

  // Runs `work` on a thread of its own and returns once it is done; meanwhile the window
  // answers (it is drawn, moved and closed) and shows a busy cursor.
  virtual void RunAside(const std::function<void()>& work) = 0;
  // The preview of a split by a rule: a modal window captioned "分割预览" over the main
  // window, the table's summary, rows and notes; by chapters, the box "标题规则（可不填）" holding
  // the table's rule and the button 重新预览; then 确定 (the default: Enter) and 取消 (Esc, or
  // closing it).
  virtual PreviewAnswer ShowSplitPreview(const PreviewTable& table) = 0;

  // A setting the program keeps for the user between runs (the user's settings file; the
  // registry's HKCU\Software\Quorvella on Windows); empty when it was never written.
  virtual Text ReadSetting(std::string_view name) = 0;
  // Keeps `value` as the setting `name`; a setting that cannot be kept is only not remembered.
  virtual void WriteSetting(std::string_view name, const Text& value) = 0;
};

// The toolkit the services use; none before start-up and in the engine's own programs.
void UseToolkit(Toolkit* toolkit);
Toolkit* CurrentToolkit();

}  // namespace quorvella
