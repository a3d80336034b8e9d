// Installs the box's and the remote server's commands in the engine.
#include "link/remote/LinkCommands.h"

#include "link/commands/IdentityCommands.h"
#include "link/commands/ServiceCommands.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/RemoteCommands.h"

namespace qvx {

void RegisterLinkCommands() {
    RegisterIdentityCommands();
    RegisterStatusCommand();
    RegisterServiceListCommands();
    RegisterSettingsCommands();
    RegisterRemoteCommands();
}

void InstallLinkCommands() {
    // The table is the engine's, one for the process: the commands are the
    // protocol's, the same for every host, and their handlers keep no state
    // of their own (they reach the installed host when they run). Filling it
    // once is therefore enough, and a table per host would only make every
    // maker of a host fill it again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterLinkCommands();
}

} // namespace qvx
