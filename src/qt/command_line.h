#pragma once

#include <optional>

namespace quorvella {

// What the window's program does before it makes any window: --help and --version print and
// end it with status 0 wherever it runs; with no graphical display to show a window on, it says
// so in one line and ends with status 1. Nothing when the window is to be shown.
std::optional<int> HandleCommandLine(int argc, char** argv);

}  // namespace quorvella
