// The NIT and working-mode commands: GETNIT and SETNIT in the layout of
// the box's firmware (replace flags and ids up to 6.12, plus the network name
// above it, the NIT generator from 7.2), and SETMODE / GETMODE microchip with
// the mode bytes each firmware carries.
#pragma once

#include <QString>

namespace qvx {

// Fills the first half of Device.Nit[channel] (below 7.2) or of
// Device.NitGenerator[channel] (from 7.2). parsed::Ok, TimeOutOrMalformed
// or ErrorReply.
qint16 ParseNit(const QString &reply, int channel);
// Fills the mode bytes the firmware carries; a one-input box reporting a
// matrix mode other than 0 is set back to 0 and SETMODE raised, at most
// kMaxMatrixCorrections times in a row.
qint16 ParseChipMode(const QString &reply);

// The lines for ChannelIndex and the firmware of the box; BuildSetNitLine
// refuses a network name that cannot go onto the wire (empty line,
// ResultApplyStep Failed).
QString BuildSetNitLine();
QString BuildSetModeLine();
// Copies the four mode bytes of Device into the request and raises SETMODE.
void RaiseSetMode();

// How many matrix corrections were raised in a row, and back to none.
int MatrixCorrections();
void ResetMatrixCorrections();

void RegisterNitModeCommands();

} // namespace qvx
