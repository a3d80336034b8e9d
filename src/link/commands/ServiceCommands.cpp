/*
 * Gathers the tuner commands, the list readers and the routing commands behind a single call that
 * registers them all.
 */
#include "link/commands/ServiceCommands.h"

#include "link/commands/ServiceEditCommands.h"
#include "link/commands/ServiceLists.h"
#include "link/commands/TunerCommands.h"
#include "link/engine/ProtocolEngine.h"

namespace qvx {

void RegisterServiceListCommands() {
    RegisterTunerCommands();
    RegisterServiceListReaders();
    RegisterServiceEditCommands();
}

} // namespace qvx
