#include "link/TcpLink.h"

#include "link/LinkControls.h"

namespace qvx {

bool ConnectTcp(SocketControl &socket, const QString &host, qint32 port) {
    try {
        if (socket.RemoteHost() == host && socket.RemotePort() == port &&
            socket.State() == SocketControl::StateConnected)
            return true;
        if (socket.State() == SocketControl::StateConnected)
            socket.Close();
        socket.SetRemoteHost(host);
        socket.SetRemotePort(port);
        socket.Connect();
        return true;
    } catch (...) {
        return false;
    }
}

bool CloseTcp(SocketControl &socket) {
    try {
        if (socket.State() != SocketControl::StateClosed)
            socket.Close();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace qvx
