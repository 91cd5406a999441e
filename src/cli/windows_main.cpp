#include <windows.h>

#include <string>
#include <vector>

#include "cli/split_command.h"
#include "values/files.h"
#include "values/memory.h"

// The arguments come as UTF-16 and go on in UTF-8, which the command line reads them in here.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), size, nullptr, nullptr);
    argument.resize(argument.size() - 1);  // the terminating 0
    arguments.push_back(std::move(argument));
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  quorvella::PrepareOutOfMemoryReport();
  quorvella::SetOutOfMemoryHandler(&quorvella::ExitOnOutOfMemory);
  const int status = quorvella::RunSplitCommand(argc, pointers.data());
  quorvella::CloseAllFiles();
  return status;
}
