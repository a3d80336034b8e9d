// The box's access-password commands (SETPASSWORD, VERIFYPASSWORD,
// SETRESTOREPASSWORD, GETRESTOREPASSWORD) and the free-channel counts
// (SETFREECHANNEL, GETFREECHANNEL). The box keeps and checks its passwords;
// the program only carries what the user typed and reports the verdict, and
// never shows, records or logs a password or unlock code.
#pragma once

#include <QString>

namespace qvx {

// Fills Device.Access.FreeAccess and SeedCode. parsed::Ok,
// TimeOutOrMalformed or ErrorReply.
qint16 ParseRestorePassword(const QString &reply);
// Fills both Device.FreeChannels values.
qint16 ParseFreeChannel(const QString &reply);

// The lines; a typed text that cannot go onto the wire is refused (empty
// line) with the command's result variable set to "refused".
QString BuildSetPasswordLine();
QString BuildVerifyPasswordLine();
QString BuildSetRestorePasswordLine();
QString BuildSetFreeChannelLine();

void RegisterPasswordCommands();

} // namespace qvx
