// Identity and reset commands: RESET (state 1) and VERSION (state 41) with
// its parser ParseVersion, which the port scan's probe uses too.
#pragma once

#include <QString>

namespace qvx {

// Results of ParseVersion.
namespace version {
inline constexpr qint16 SameBox = 0;
inline constexpr qint16 TimeOutOrMalformed = 1;
inline constexpr qint16 ErrorOrWrongIdentity = 2;
inline constexpr qint16 NewBox = 3;
inline constexpr qint16 Unsupported = 4;
} // namespace version

// Parses a VERSION reply into Device; the reply is left cut (from its first
// "OK ", without those three characters). Identity texts: MakerIdentity1 and
// MakerIdentity2 of the installation settings.
qint16 ParseVersion(QString &reply);

// Why the last VERSION reply that the box did send was not accepted (an
// "ERROR" answer, another maker's identity, a version out of range, a reply
// that cannot be read), as a short
// English text for the status bar; empty after an accepted reply or a
// time-out.
QString VersionRejection();

// The serial of the last box that a VERSION reply accepted; it outlives
// ResetDeviceState. When a box with another serial is accepted, the requests
// raised for the previous box that would change or read its settings (LCN
// table, LCN reset, free channels) are dropped.
QString LastAcceptedSerial();

// Registers the RESET and VERSION states with the engine.
void RegisterIdentityCommands();

} // namespace qvx
