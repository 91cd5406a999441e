/*
 * Reads the window program's arguments before any window exists: the first --help or --version
 * prints to stdout and yields a status, otherwise the environment is checked for a display. An
 * empty result tells the caller to go on.
 */
#include "qt/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "version.h"

namespace quorvella {
namespace {

constexpr const char* kUsage =
    "Usage: quorvella [--help] [--version]\n"
    "Open the Quorvella window, which cuts a plain-text e-book into parts at line ends.\n"
    "\n"
    "The window needs a graphical display. Without one, quorvella-split BOOK COUNT cuts a\n"
    "book the same way from a terminal; see quorvella-split --help.\n";

constexpr const char* kNoDisplay =
    "quorvella: no graphical display to show the window on (DISPLAY and WAYLAND_DISPLAY are not "
    "set); quorvella-split cuts books without one\n";

// An empty value counts as unset, so DISPLAY set to nothing does not pass.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char** argv) {
  // The scan stops at the first of the two flags; other arguments are passed over, not rejected.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      // Status 1 when either writing or flushing fails, so a lost print is not reported as
      // success.
      return std::fputs(kUsage, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      return std::fputs("quorvella (Quorvella) " QUORVELLA_VERSION "\n", stdout) >= 0 &&
                     std::fflush(stdout) == 0
                 ? 0
                 : 1;
    }
  }
  // A platform named outright (offscreen, for one) needs no display of the desktop's.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  return std::nullopt;
}

}  // namespace quorvella
