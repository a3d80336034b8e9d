// The TCP link to the remote server: connecting and closing the
// socket control `Socket`, and the fixed English texts of its errors. The
// engine handles the socket's events (link/engine/LinkSelection.h).
#pragma once

#include <QString>

namespace qvx {

class SocketControl;

// True when the connection was asked for or already stands to host:port;
// false when the control refused, or when the port lies outside 1 to 65535
// (then nothing is asked of the control and the "Msg" panel says why). Each
// call first runs the installed "connecting" hook, through which the engine
// hooks the socket's Connect, Close and Error events once per socket
// (DataArrival reaches the receiver through the link host).
bool ConnectTcp(SocketControl &socket, const QString &host, qint32 port);

// True for a TCP port the server can listen on (1 to 65535).
bool ServerPortValid(qint32 port);
// The text shown for a server port outside that range.
QString ServerPortProblem(qint32 port);
// True when the socket is closed at the end.
bool CloseTcp(SocketControl &socket);

// The "Msg" text of a socket error number; numbers not in the table get the
// text that asks for the log to be sent to the support address.
QString TcpErrorText(int number);

} // namespace qvx
