#pragma once

#include <windows.h>

namespace quorvella {

// The main thread's message loop: each message is first offered to the keyboard rules of the
// window it is meant for, then translated and dispatched. Runs until the last window of the
// program is destroyed; does not run at all when none exists.
void RunMessageLoop();

// Whether the loop has started: only then does destroying the window end it.
bool MessageLoopRunning();

// One message taken from the queue, as the loop handles it: offered to the page and to the
// keyboard rules, then translated and dispatched.
void DispatchProgramMessage(MSG& message);

// The keyboard rules of the program's windows for a message taken from the queue: Tab and
// Shift+Tab move the focus along the tab order, wrapping around; Esc closes the window (or
// ends a drag of the separator bar); Enter goes only to a multi-line box and otherwise does
// nothing, since no button is of default type. True when the message was used up.
bool TranslateWindowKeys(const MSG& message);

}  // namespace quorvella
