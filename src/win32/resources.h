#pragma once

// The numbers of the program's resources, shared by the resource script and the code.
#define QUORVELLA_WINDOW_ICON 1
