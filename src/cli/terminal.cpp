#include "cli/terminal.h"

#include "cli/system.h"
#include "values/code_page.h"

namespace quorvella {

std::string ForTerminal(const Text& text) {
  const std::string shown = ToLocaleEscaped(text);
  std::string lines;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') continue;
    lines.push_back(shown[i]);
  }
  return lines;
}

bool PrintLine(std::FILE* stream, std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) line += part;
  line += '\n';
  return WriteOut(stream, line);
}

}  // namespace quorvella
