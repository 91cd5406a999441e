/*
 * Runs the end work in a fixed order: the flag is set, windows are closed, toolkit resources are
 * released, files are closed and system services end. The atomic flag can be read from any thread.
 */
#include "app/end_program.h"

#include <atomic>

#include "app/loaded_windows.h"
#include "app/toolkit.h"
#include "values/files.h"

namespace quorvella {
namespace {

std::atomic<bool> ending{false};

}  // namespace

void EndProgram() {
  ending = true;
  CloseLoadedWindows();
  Toolkit* toolkit = CurrentToolkit();
  if (toolkit) toolkit->ReleaseResources();
  CloseAllFiles();
  if (toolkit) toolkit->EndSystemServices();
}

bool ProgramEnding() {
  return ending;
}

}  // namespace quorvella
