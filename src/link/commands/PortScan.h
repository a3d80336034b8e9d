// The scan of COM1 to COM16 with VERSION at start-up and from the COM menu:
// which ports opened, on which one a box answered.
#pragma once

#include <QString>

namespace qvx {

class SerialControl;

// 1 a box answered the VERSION probe and was accepted, 0 the port opened but
// gave no acceptable answer, -1 the port did not open or the probe failed.
// An unsupported device code ends the program (UnsupportedDevice).
qint16 ProbeSerialPort(SerialControl &serial, qint16 port);

// Probes COM1..COM16 and sets PortFound, DevicePort and ComPort (the last
// port that answered, 0 when none did). Stops when a probe met an
// unsupported box. The overload without a control uses the host's SerialPort.
void ScanSerialPorts(SerialControl &serial);
void ScanSerialPorts();

// After the last scan: the first device the user had no rights to open, when
// no port at all could be opened; empty otherwise (also before any scan).
QString ScanRightsProblem();

} // namespace qvx
