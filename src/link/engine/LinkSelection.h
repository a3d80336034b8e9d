// The engine's side of the two links: choosing the serial port from the COM
// menu, the serial and socket events, and the hooks through which the
// transport reaches the engine without naming it.
#pragma once

#include <QtGlobal>

namespace qvx {

class SocketControl;

// Installs the engine's transport hooks: the "Msg" panel, the receiver's
// buffer, the engine's pause and the socket events (every LinkHost does).
void InstallEngineTransportHooks();

// The serial control's OnComm event.
void OnSerialComm();

// The link side of the main window's COM menu: closes the
// socket, LinkKind := 0; port 0 ("None"): ComPort 0, panel "Serial" "NONE",
// TimerReset disarmed, the port closed; port n: ComPort n, panel "Serial"
// "COM"n, comports.ini resolved again, the port opened; when it opens the engine is made idle with
// RequestVersion and RequestRefreshAll raised (B too when the box has input
// B), RequestCursor 0 and "Msg" text 103 n " ..."; when it does not, the
// engine is parked and "Msg" text 104 n "." (with the permission hint when
// the device refused access). Returns whether the port is open.
bool SelectSerialPort(qint16 port);

// Connects the socket's Connect, Close and Error events to OnTcpConnect,
// OnTcpClose and OnTcpError (once per socket).
void HookTcpEvents(SocketControl &socket);

// The socket events, on the host's socket `Socket`.
void OnTcpConnect();
void OnTcpClose();
void OnTcpError(qint16 number);
void OnTcpDataArrival();

} // namespace qvx
