// The TCP link, as far as the engine needs it: the socket
// control exists (LinkControls.h), the tick counts it usable while connected,
// the receiver and sender use it, and the COM menu closes it.
// TODO(remote-access issue): the Connect, Close, Error and DataArrival
// event handlers with their status texts.
#pragma once

#include <QString>

namespace qvx {

class SocketControl;

// True when the connection was asked for or already stands to host:port;
// false when the control refused.
bool ConnectTcp(SocketControl &socket, const QString &host, qint32 port);
// True when the socket is closed at the end.
bool CloseTcp(SocketControl &socket);

} // namespace qvx
