#include "cli/terminal.h"

#include <cstdio>

#include "cli/system.h"
#include "values/code_page.h"

namespace quorvella {

std::string ForTerminal(const Text& text) {
  const std::string shown = ToLocaleEscaped(text);
  std::string lines;
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    if (byte == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') {
      lines.push_back('\n');  // a line break of the message
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      // Any other control byte (one typed into a count, say) would act on the terminal.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      lines += code;
    } else {
      lines.push_back(shown[i]);
    }
  }
  return lines;
}

std::string Said(const char* utf8) {
  return ForTerminal(Utf8Text(utf8));
}

std::string Shown(const std::string& utf8) {
  return ForTerminal(FromUtf8Shown(utf8));
}

bool PrintLine(std::FILE* stream, std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) line += part;
  line += '\n';
  return WriteOut(stream, line);
}

}  // namespace quorvella
