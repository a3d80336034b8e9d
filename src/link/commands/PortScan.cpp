// The scan of the serial ports: the transport's probe judged by the VERSION parser.
#include "link/commands/PortScan.h"

#include "link/commands/IdentityCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/transport/SerialLink.h"

namespace qvx {

qint16 ProbeSerialPort(SerialControl &serial, qint16 port) {
    return ProbeSerialPort(serial, port, [](QString &reply) -> qint16 {
        const qint16 r = ParseVersion(reply);
        if (r == version::SameBox || r == version::NewBox)
            return 1;
        if (r == version::Unsupported)
            UnsupportedDevice();
        return 0;
    });
}

void ScanSerialPorts(SerialControl &serial) {
    ReloadComPortMap();
    const int unsupportedAtScanStart = UnsupportedDeviceCount();
    Records().Comm.DevicePort = 0;
    BeginPortScan();
    for (qint16 n = 1; n <= 16; ++n) {
        const qint16 r = ProbeSerialPort(serial, n);
        Records().Comm.PortFound[size_t(n - 1)] = r == 1 || r == 0;
        if (r == 1)
            Records().Comm.DevicePort = n;
        if (UnsupportedDeviceCount() != unsupportedAtScanStart) {
            EndPortScan();
            return; // the program ends
        }
    }
    EndPortScan();
    Records().Comm.ComPort = Records().Comm.DevicePort;
}

void ScanSerialPorts() {
    ScanSerialPorts(Host().SerialPort());
}

QString ScanRightsProblem() {
    for (const bool found : Records().Comm.PortFound)
        if (found)
            return QString();
    return ScanRefusedDevice();
}

} // namespace qvx
