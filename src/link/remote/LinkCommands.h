// The program's set of link commands: installs the box's command families and
// the remote server's in the engine's dispatch table. The engine only runs
// the table; whoever makes a link host (the program's start-up, the tests'
// hosts) installs the commands from here, above the families.
#pragma once

namespace qvx {

// Registers every command of the box (identity, STATUS, tuner and service
// lists, settings) and of the remote server with the engine. The first call
// fills the table, later calls do nothing, so every maker of a host may call
// it and a command a test registered in place of the real one stays.
void InstallLinkCommands();

// Registers every command again, whether installed before or not: puts the
// real commands back over the ones a test registered in their place.
void RegisterLinkCommands();

} // namespace qvx
