// Status polling: the STATUS slot (dispatcher slot 37), the
// STATUS state (11) and its parser.
#pragma once

#include "link/engine/LinkEngine.h"

#include <QString>

namespace qvx {

// Result of ParseStatus: 0 stored (also for an unknown input kind, then
// nothing is stored), 1 time-out or a reply that fails to parse, 2 "ERROR" or
// an empty reply.
qint16 ParseStatus(const QString &reply, int channel);

// True when STATUS may be polled: serial link and the polling not held, or
// TCP link and a remote box selected.
bool LinkUsableForPolling();

// The STATUS slot as the dispatcher runs it.
void RunStatusSlot();

// Registers the STATUS state with the engine.
void RegisterStatusCommand();

} // namespace qvx
