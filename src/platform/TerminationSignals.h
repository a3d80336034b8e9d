// Turns SIGTERM, SIGINT and SIGHUP (a session logout, a service manager,
// Ctrl+C in a terminal) into an ordinary event, so that the program leaves
// the way it does when the user closes its window: settings written.
#pragma once

#include <QObject>
#include <functional>

namespace qvx::platform {

// Calls `onSignal` on the event loop's thread after one of the signals arrives.
void watchTerminationSignals(QObject *owner, std::function<void()> onSignal);

} // namespace qvx::platform
