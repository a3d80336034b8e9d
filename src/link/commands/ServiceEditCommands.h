// The routing commands: SERVICEADD, SERVICEREMOVE, SERVICERESET, the hotel
// LCN table (SERVICEADDLCNTABLE, SERVICERESETLCN) and the per-service audio
// masks (GETLISTCHANNELAUDIO, SERVICEADDAUDIO).
#pragma once

#include <QString>

namespace qvx {

// The argument list of SERVICEADD for channel ChannelIndex, by the box's
// CAM kind, table mode and parental control (without the channel index).
QStringList ServiceAddArguments();
// The whole lines, CR LF included. The SERVICEREMOVE line is empty when the
// selected output service carries no service id (nothing is sent then).
QString BuildServiceAddLine();
QString BuildServiceRemoveLine();
QString BuildLcnTableLine();
QString BuildServiceAddAudioLine();

// Reads a GETLISTCHANNELAUDIO reply into the audio entries of CAM slot i:
// 0 list read, 1 time-out or malformed, 2 error, 16 "ERROR 16" (no list).
qint16 ParseAudioList(const QString &reply, int i);

// Registers the six commands with the engine.
void RegisterServiceEditCommands();

} // namespace qvx
