// Status polling: the STATUS slot (dispatcher slot 37), the
// STATUS state (11) and its parser.
#pragma once

#include <QString>

namespace qvx {

// Result of ParseStatus: 0 stored (also for an unknown input kind, then
// nothing is stored), 1 time-out or a reply that fails to parse, 2 "ERROR" or
// an empty reply.
qint16 ParseStatus(const QString &reply, int channel);

// True while STATUS is held off on the serial link: from a failed STATUS,
// a VERSION that did not accept the box, or the main window's load, until a
// VERSION reply accepts the box. Other commands never hold it, so a refused
// or timed-out command does not stop the polling (and with it the watchdog).
extern bool StatusPollingHeld;

// True when STATUS may be polled: serial link and the polling not held, or
// TCP link and a remote box selected.
bool LinkUsableForPolling();

// The STATUS slot as the dispatcher runs it.
void RunStatusSlot();

// Registers the STATUS state with the engine.
void RegisterStatusCommand();

} // namespace qvx
