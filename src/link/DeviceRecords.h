// The shared records of the connected box, the link settings and the remote
// server: one instance each for the whole run.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace qvx {

struct SatInput {
    QStringList SatelliteKeys;
    QStringList MuxLines;
    qint16 SatelliteRow = 0;
    qint16 MuxRow = 0;
    QString SatelliteName;
};

struct DttInput {
    QStringList RegionKeys;
    QStringList ChannelLines;
    qint16 RegionRow = 0;
    qint16 ChannelRow = 0;
};

struct AsiInput {};

struct InputTuner {
    SatInput Sat;
    DttInput Dtt;
    AsiInput Asi;
};

struct DvbTOutput {
    QStringList RegionKeys;
    QStringList ChannelLines;
    qint16 RegionRow = 0;
    qint16 ChannelRow = 0;
};

struct OutputChannel {
    DvbTOutput DvbT;
};

struct DeviceState {
    std::array<InputTuner, 2> Inputs;
    std::array<OutputChannel, 2> Outputs;
    QString HardwareVersion;
    QString FirmwareVersion;
};

// Serial link and protocol engine settings and state.
struct CommState {
    qint16 ComPort = 0;
    qint16 TimerInterval = 0;
    qint16 ReplyTimeout = 0;
    std::array<bool, 17> PortFound{}; // index 1..16
};

// The remote server and its sign-in.
struct RemoteLink {
    QString ServerHost;
    qint32 ServerPort = 0;
    QString ServerUser;
    QString ServerPassword;
};

extern DeviceState Device;
extern CommState Comm;
extern RemoteLink Remote;

} // namespace qvx
