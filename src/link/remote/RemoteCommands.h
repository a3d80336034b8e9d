// The remote server and concentrator commands (engine states 26 to 36) and
// the parsers of their replies. Lines for the server begin with "#", lines
// for the addressed concentrator with "*"; the box's VERSION through the
// concentrator has no prefix. Every command ends with ResultRemote set:
// Pending when no answer came in time (parsed commands only), Done or Failed.
#pragma once

#include "link/engine/CommandResults.h"
#include "link/engine/CommandStates.h"
#include "link/engine/LinkEngine.h"

#include <QString>

namespace qvx {

namespace remote {
// The login line's program word.
inline constexpr const char *kLoginWord = "#LOGIN VOZEVORIZEVE, ";
// Counts above this are not taken from a "#LISTDEVICE" reply: a garbled
// count must not make the program allocate millions of entries.
inline constexpr int kMaxConcentrators = 1000;
inline constexpr int kUsbPortCount = 8;
} // namespace remote

// The five parsers: Pending on a time-out, Done when stored, Failed on an
// error, a refused identity or a malformed reply (what was stored before the
// fault stays).
RemoteResult ParseServerVersion(QString &reply);
RemoteResult ParseServerDeviceList(QString &reply);
RemoteResult ParseConcentratorVersion(QString &reply, int index);
RemoteResult ParseUsbDeviceList(QString &reply);
RemoteResult ParseRemoteDeviceVersion(QString &reply, int port);

// The verdict of the commands judged by their "OK": Done accepted, Failed not.
RemoteResult RemoteOkResult(const QString &reply);

// The command lines (CR LF included) of the eleven states.
QString RemoteCommandLine(CommandStateCode state);

// Registers states 26 to 36 with the engine.
void RegisterRemoteCommands();

} // namespace qvx
