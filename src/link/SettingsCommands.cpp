#include "link/SettingsCommands.h"

#include "link/ProtocolEngine.h"

namespace qvx {

void RegisterSettingsCommands() {}

} // namespace qvx
