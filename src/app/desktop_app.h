#pragma once
// The windowed game: the engine at the display's pace with the fixed physics step
// underneath, or at a fixed frame time while recording.
#include "app/command_line.h"

namespace rr {

// Exit status; kNoDisplay when no window could be opened (the caller falls back). Once a
// session has run, the process is to end: the window, its GL context and the sound device
// are left for the process's end to take down.
inline constexpr int kNoDisplay = 3;
int runDesktop(const CommandLine& cl);

}  // namespace rr
