// The CAM commands of the common-interface slots: CAMMODULEINFO,
// CAMMODULESUPPORT, GETCAMWORKINGMODE and SETCAMWORKINGMODE, with their
// parsers into Device.Cams.
#pragma once

#include <QString>

namespace qvx {

// Each parser works on the CamModule of `slot` (0 A, 1 B) and returns
// parsed::Ok, parsed::TimeOutOrMalformed or parsed::ErrorReply; members
// stored before a bad field keep their new values.
qint16 ParseCamModuleInfo(const QString &reply, int slot);
// "OK n" and n lines of hexadecimal CA system ids; the list is kept sorted
// and without duplicates; "OK 0" is an empty list.
qint16 ParseCamModuleSupport(const QString &reply, int slot);
qint16 ParseCamWorkingMode(const QString &reply, int slot);

// The SETCAMWORKINGMODE line for slot ChannelIndex.
QString BuildSetCamWorkingModeLine();
// Copies the working settings of Device.Cams[slot] into its request and
// raises SETCAMWORKINGMODE for that slot.
void RaiseSetCamWorkingMode(int slot);

void RegisterCamCommands();

} // namespace qvx
