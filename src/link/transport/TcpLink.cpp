// The TCP link to the remote server and its socket events.
#include "link/transport/TcpLink.h"

#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/transport/LinkControls.h"
#include "link/transport/TransportHooks.h"

#include <QHash>

namespace qvx {

bool ServerPortValid(qint32 port) {
    return port >= 1 && port <= 65535;
}

QString ServerPortProblem(qint32 port) {
    return Txt(msgtext::ServerPortOutside).arg(port);
}

bool ConnectTcp(SocketControl &socket, const QString &host, qint32 port) {
    if (!ServerPortValid(port)) {
        // A port the socket would wrap to 16 bits must not reach another
        // service: refused before the control is asked.
        TransportShowMessage(ServerPortProblem(port));
        return false;
    }
    try {
        TransportConnecting(socket);
        if (socket.RemoteHost() == host && socket.RemotePort() == port &&
            socket.State() == SocketControl::StateConnected)
            return true;
        if (socket.State() == SocketControl::StateConnected)
            socket.Close();
        TransportClearReceived();
        socket.SetRemoteHost(host);
        socket.SetRemotePort(port);
        socket.Connect();
        return true;
    } catch (...) {
        return false;
    }
}

bool CloseTcp(SocketControl &socket) {
    // Text half received over the old connection is no reply.
    TransportClearReceived();
    try {
        if (socket.State() != SocketControl::StateClosed)
            socket.Close();
        return true;
    } catch (...) {
        return false;
    }
}

QString TcpErrorText(int number) {
    static const QHash<int, const char *> texts = {
        {7, "ERROR: Out of memory."},
        {380, "ERROR: The property value is invalid."},
        {383, "ERROR: The property is read-only."},
        {394, "ERROR: The property can't be read."},
        {1004, "ERROR: The operation was canceled."},
        {10014, "ERROR: The requested address is a broadcast address, but flag is not set."},
        {10035, "ERROR: Socket is non-blocking and the specified operation will block."},
        {10036, "ERROR: A blocking Winsock operation in progress."},
        {10037, "ERROR: The operation is completed. No blocking operation in progress"},
        {10038, "ERROR: The descriptor is not a socket."},
        {10040, "ERROR: The datagram is too large to fit into the buffer and is truncated."},
        {10043, "ERROR: The specified port is not supported."},
        {10048, "ERROR: Address in use."},
        {10049, "ERROR: Address not available from the local machine."},
        {10050, "ERROR: Network subsystem failed."},
        {10051, "ERROR: The network cannot be reached from this host at this time."},
        {10052, "ERROR: Connection has timed out when SO_KEEPALIVE is set."},
        {10053, "ERROR: Connection is aborted due to timeout or other failure."},
        {10054, "ERROR: The connection is reset by remote side.!"},
        {10055, "ERROR: No buffer space is available."},
        {10056, "ERROR: Socket is already connected."},
        {10057, "ERROR: Socket is not connected."},
        {10058, "ERROR: Socket has been shut down."},
        {10060, "ERROR: Socket has been shut down."},
        {10061, "ERROR: Connection is forcefully rejected."},
        {10093, "ERROR: WinsockInit should be called first."},
        {11001, "ERROR: Authoritative answer: Host not found."},
        {11002, "ERROR: Non-Authoritative answer: Host not found."},
        {11003, "ERROR: Non-recoverable errors."},
        {11004, "ERROR: Valid name, no data record of requested type."},
    };
    if (const auto it = texts.constFind(number); it != texts.constEnd())
        return QString::fromLatin1(it.value());
    return QStringLiteral("ERROR: UNKNOWN! E-Mail the log from this telnet session to ") +
           Installation().SupportEmail + QStringLiteral(" and tell me what happened!");
}

} // namespace qvx
