/*
 * The POSIX side of the command-line splitter's system needs. Arguments and paths pass between the
 * locale's encoding and Text, and relative paths are joined onto the current folder. Folders are
 * handed to xdg-open, and output bytes go straight to a stream's descriptor.
 */
#include <limits.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/system.h"
#include "values/code_page.h"
#include "values/text_operations.h"

extern char** environ;

namespace quorvella {

std::optional<Text> ArgumentText(const char* argument) {
  return FromLocale(argument);
}

bool IsAbsolutePath(const Text& path) {
  return !path.empty() && path[0] == '/';
}

std::optional<Text> CurrentFolder() {
  // The trailing '/' added below lets AbsolutePath join the folder and a relative path with no
  // separator of its own.
  char* directory = getcwd(nullptr, 0);  // the C library's own walk past PATH_MAX
  if (!directory) return std::nullopt;
  const std::optional<Text> current = FromLocale(directory);
  std::free(directory);
  if (!current) return std::nullopt;
  const bool ends_with_slash = !current->empty() && (*current)[current->size() - 1] == '/';
  return ends_with_slash ? *current : TextJoin({*current, "/"_text});
}

std::optional<Text> AbsolutePath(const Text& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::optional<Text> current = CurrentFolder();
  if (!current) return std::nullopt;
  const Text absolute = TextJoin({*current, path});
  const std::optional<std::string> native = ToLocale(absolute);
  // A joined path whose locale form reaches PATH_MAX goes back relative. One with no locale form
  // still returns absolute.
  if (native && native->size() >= PATH_MAX) return path;
  return absolute;
}

std::string OpenFolder(const Text& folder) {
  const std::optional<std::string> native = ToLocale(folder);
  if (!native) return "the folder's name has no form in this locale";
  char* const arguments[] = {const_cast<char*>("xdg-open"), const_cast<char*>(native->c_str()),
                             nullptr};
  pid_t child = 0;
  // Not waited for: the file manager lives on after this program ends.
  const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ);
  return error == 0 ? std::string() : std::string("cannot start xdg-open: ") + std::strerror(error);
}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

bool WriteOut(std::FILE* stream, std::string_view bytes) {
  // Flushing first keeps bytes already buffered in stdio ahead of these.
  std::fflush(stream);
  const int fd = fileno(stream);
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried, and a partial one loops on the rest. Zero or any other
    // error fails.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace quorvella
