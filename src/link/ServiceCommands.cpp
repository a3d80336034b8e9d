#include "link/ServiceCommands.h"

#include "link/ProtocolEngine.h"

namespace qvx {

void RegisterServiceListCommands() {}

} // namespace qvx
