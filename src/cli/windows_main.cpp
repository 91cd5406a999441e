#include <string>
#include <vector>

#include "cli/split_command.h"
#include "values/files.h"
#include "values/memory.h"
#include "values/wide_text.h"

// The arguments come as UTF-16 and go on in UTF-8, which the command line reads them in here.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(quorvella::Utf8FromWide(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  // The handler first: preparing its report may already run out.
  quorvella::SetOutOfMemoryHandler(&quorvella::ExitOnOutOfMemory);
  quorvella::PrepareOutOfMemoryReport();
  quorvella::CleanUpOnExitSignals();
  const int status = quorvella::RunSplitCommand(argc, pointers.data());
  quorvella::CloseAllFiles();
  return status;
}
