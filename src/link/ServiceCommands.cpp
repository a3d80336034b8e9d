#include "link/ServiceCommands.h"

#include "link/ProtocolEngine.h"
#include "link/ServiceEditCommands.h"
#include "link/ServiceLists.h"
#include "link/TunerCommands.h"

namespace qvx {

void RegisterServiceListCommands() {
    RegisterTunerCommands();
    RegisterServiceListReaders();
    RegisterServiceEditCommands();
}

void ResetServiceListCommands() {
    ResetServiceEditCommands();
}

} // namespace qvx
