// Start-up and shut-down of the program: the program's top, which installs
// the link's commands (link/remote/LinkCommands.h), builds the set of windows
// (main/ProgramWindows.h) and installs the exit routines the windows reach
// through app/ui/ProgramExit.h.
#pragma once

#include "app/ui/ProgramExit.h"

namespace qvx {

// Runs the start-up sequence. Returns false when the program already ended
// during start-up (a second instance, an unsupported box), so that the event
// loop must not start.
bool Main();

// SaveConfigAndExit (app/ui/ProgramExit.h) writes config.ini, hides every
// window and leaves the event loop. Runs once however often it is reached;
// the windows themselves are destroyed by FinishExit once no window code is
// running any more.

// Tells the user that the box is not supported, then SaveConfigAndExit.
void AbortUnsupportedDevice();

bool ExitRequested();

// ShowStartupNotes (app/ui/ProgramExit.h) tells once per run, in the main
// window's status bar, what start-up found that the user should know (a saved
// password that could not be unsealed). Runs when the main window is first
// shown.

// Destroys every window in exit order and releases the single-instance lock.
void FinishExit();

// Forgets that an exit ran (tests run start-up more than once) and installs
// the link's commands, the exit routines and the set of windows (Main does
// too).
void ResetStartupState();

} // namespace qvx
