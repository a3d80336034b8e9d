// The program's set of windows, handed to the window registry (app/ui/Forms.h).
#pragma once

namespace qvx {

// Gives Forms the program's windows: how each is made, the start-up order
// and the exit order. Start-up does it first; tests that create the windows
// without start-up call it themselves.
void InstallProgramWindows();

} // namespace qvx
