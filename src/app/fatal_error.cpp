#include "app/fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/end_program.h"
#include "app/toolkit.h"
#include "values/code_page.h"
#include "values/fatal_messages.h"
#include "values/numbers.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// Shows the box and ends the process; on the main thread only.
[[noreturn]] void ReportAndEnd(const Text& text) {
  if (Toolkit* toolkit = CurrentToolkit()) {
    toolkit->ShowFatalBox(text);
  } else {
    const std::string shown = ToLocale(text).value_or(text.str());
    std::fprintf(stderr, "%s", shown.c_str());
  }
  EndProgram();
  std::fflush(nullptr);
  std::_Exit(kFatalExitStatus);
}

}  // namespace

Text FatalErrorText(const Text& message, int32_t code) {
  Text text = TextJoin({kRuntimeErrorText, "\r\n\r\n"_text});
  if (code != 0) {
    text = TextJoin({text, Utf8Text("错误代码："), IntToText(code), "\r\n\r\n"_text});
  }
  if (!message.empty()) text = TextJoin({text, Utf8Text("错误信息："), message, "\r\n"_text});
  return text;
}

void FatalError(const Text& message, int32_t code) {
  const Text text = FatalErrorText(message, code);
  Toolkit* toolkit = CurrentToolkit();
  if (!toolkit || toolkit->OnMainThread()) ReportAndEnd(text);
  // Another thread: the main thread shows the box and does the end work; this one waits.
  // When the main thread is ending already it may never get to it, so this thread ends the
  // process itself.
  if (!ProgramEnding()) toolkit->RunOnMainThread([text] { ReportAndEnd(text); });
  std::_Exit(kFatalExitStatus);
}

void FatalOutOfMemory(int64_t bytes) {
  FatalError(OutOfMemoryMessage(bytes));
}

}  // namespace quorvella
