#include <clocale>

#include "cli/split_command.h"
#include "values/files.h"
#include "values/memory.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // The handler first: preparing its report may already run out.
  quorvella::SetOutOfMemoryHandler(&quorvella::ExitOnOutOfMemory);
  quorvella::PrepareOutOfMemoryReport();
  quorvella::CleanUpOnExitSignals();
  const int status = quorvella::RunSplitCommand(argc, argv);
  quorvella::CloseAllFiles();
  return status;
}
