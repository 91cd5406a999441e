#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "values/text.h"

namespace quorvella {

// A text as the terminal shows it: in the locale's encoding, its line breaks ("\r\n") as "\n",
// and bytes that have no place in that encoding, or would act on the terminal (control bytes),
// as \xNN.
std::string ForTerminal(const Text& text);
// A message of this program's, in UTF-8 here, as the terminal shows it.
std::string Said(const char* utf8);
// UTF-8 text as the terminal shows it; characters the system's code page lacks as "?".
std::string Shown(const std::string& utf8);

// Prints `parts` one after another and a line end on `stream`; false when they could not all
// be written.
bool PrintLine(std::FILE* stream, std::initializer_list<std::string> parts);

}  // namespace quorvella
