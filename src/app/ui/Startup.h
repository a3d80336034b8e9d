// Start-up and shut-down of the program.
#pragma once

namespace qvx {

// Runs the start-up sequence. Returns false when the program already ended
// during start-up (a second instance, an unsupported box), so that the event
// loop must not start.
bool Main();

// Writes config.ini, hides every window and leaves the event loop. Runs once
// however often it is reached; the windows themselves are destroyed by
// FinishExit once no window code is running any more.
void SaveConfigAndExit();

// Tells the user that the box is not supported, then SaveConfigAndExit.
void AbortUnsupportedDevice();

bool ExitRequested();

// Tells once per run, in the main window's status bar, what start-up found
// that the user should know (a saved password that could not be unsealed).
// Runs when the main window is first shown.
void ShowStartupNotes();

// Destroys every window in exit order and releases the single-instance lock.
void FinishExit();

// Forgets that an exit ran (tests run start-up more than once).
void ResetStartupState();

} // namespace qvx
