// The remote server and concentrator commands (engine states 26 to 36) and
// the parsers of their replies. Lines for the server begin with "#", lines
// for the addressed concentrator with "*"; the box's VERSION through the
// concentrator has no prefix. Every command ends with ResultRemote set:
// Pending when no answer came in time (parsed commands only), Done or Failed.
#pragma once

#include "link/engine/CommandResults.h"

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

// The command whose reply set ResultRemote last (None: none yet). The dialog
// compares it with the command it asked for, so that a late answer to an
// abandoned request is never taken as the answer to the next one.
extern RemoteCommand ResultRemoteCommand;

// Every remote request carries its own sequence number: the asker raises
// RemoteRequestSequence before it raises a request flag; a command answers
// for the sequence that was current when its line went out, and the result
// names it in ResultRemoteSequence. Only the answer to the last request
// counts: a late answer to an earlier request of the same command (after the
// asker gave up waiting) is not taken for the newer one.
extern int RemoteRequestSequence;
extern int ResultRemoteSequence;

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
QString RemoteCommandLine(int state);

// Registers states 26 to 36 with the engine.
void RegisterRemoteCommands();

} // namespace qvx
