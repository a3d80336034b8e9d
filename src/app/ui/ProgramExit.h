// The program's exit and its start-up notes as the windows reach them (the
// File menu's Exit, closing the main window, the language wizard). The
// program's top (main/Startup.cpp) installs the routines; the windows never
// name it.
#pragma once

#include <functional>

namespace qvx {

void SetProgramExitRoutines(std::function<void()> saveConfigAndExit, std::function<void()> showStartupNotes);

// Writes config.ini, hides every window and leaves the event loop (see main/Startup.h).
void SaveConfigAndExit();

// Tells once per run what start-up found that the user should know.
void ShowStartupNotes();

} // namespace qvx
