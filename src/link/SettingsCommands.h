// The CAM, NIT, working-mode, password and free-channel commands.
#pragma once

namespace qvx {

// Registers these commands with the engine (called once by the engine).
void RegisterSettingsCommands();

} // namespace qvx
