/*
 * Connects the serial port and the socket to the protocol engine. The transport reaches the engine
 * through callbacks installed here, one of which hooks a socket's events when it connects.
 * Choosing a port closes the socket first, then leaves the engine idle with its identity requests
 * raised or, if the open fails, parked. The socket handlers keep TcpConnected in step, while the
 * engine's tick checks for itself whether a link is open.
 */
#include "link/engine/LinkSelection.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/transport/LinkControls.h"
#include "link/transport/SerialLink.h"
#include "link/transport/TcpLink.h"
#include "link/transport/TransportHooks.h"

#include <QVariant>

namespace qvx {

namespace {
const char *const kHookedProperty = "qvxTcpEventsHooked";

// With RemoteHost "box" and RemotePort 5000 this gives " : box:5000".
QString hostAndPort(SocketControl &socket) {
    return QStringLiteral(" : ") + socket.RemoteHost() + QLatin1Char(':') +
           QString::number(socket.RemotePort());
}
} // namespace

void InstallEngineTransportHooks() {
    TransportHooks hooks;
    hooks.showMessage = [](const QString &text) { ShowMsg(text); };
    hooks.clearReceived = [] { ClearReceiveBuffer(); };
    // BlockingPause runs an event loop, so timers still fire; EngineFrozen makes the tick and the
    // time-out return at once meanwhile.
    hooks.pause = [](int ms) { BlockingPause(ms); };
    hooks.connecting = [](SocketControl &socket) { HookTcpEvents(socket); };
    InstallTransportHooks(std::move(hooks));
}

void OnSerialComm() {
    ReceiveData();
}

bool SelectSerialPort(qint16 port) {
    LinkHost &host = Host();
    CloseTcp(host.Socket());
    App().LinkKind = LinkKindCode::Serial;
    if (port <= 0) {
        Records().Comm.ComPort = 0;
        host.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("NONE"));
        // A time-out left running would call ReopenSerialPort, now with ComPort 0.
        DisarmReplyTimeout();
        CloseSerialPort(host.SerialPort());
        return false;
    }
    Records().Comm.ComPort = port;
    host.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("COM%1").arg(port));
    // The port the user picks opens on the device comports.ini names now.
    ReloadComPortMap();
    if (OpenSerialPort(host.SerialPort(), port)) {
        // Drops a command still in flight without emitting commandFinished; request flags already
        // raised stay.
        MakeEngineIdle();
        // The box on this port is asked who it is before anything else.
        Engine().DeviceIdentified = false;
        Engine().RequestVersion = true;
        Engine().RequestRefreshAll[0] = true;
        if (HasInputB())
            Engine().RequestRefreshAll[1] = true;
        // From 0 the cursor reaches VERSION at slot 1; the refresh-all at slot 11 is held until
        // DeviceIdentified is set.
        Engine().RequestCursor = 0;
        ShowMsg(Txt(msgtext::ConnectingOnCom) + QString::number(port) + QStringLiteral(" ..."));
        return true;
    }
    const bool refused = LastOpenRefused();
    const QString device = LastRefusedDevice();
    // While parked, the state machine sends nothing and OnSerialPortLost arms no retries.
    ParkEngine();
    QString msg = Txt(msgtext::ErrorOnCom) + QString::number(port) + QLatin1Char('.');
    if (refused)
        msg += QLatin1Char(' ') + SerialPermissionText(device, port);
    ShowMsg(msg);
    return false;
}

void HookTcpEvents(SocketControl &socket) {
    // The mark lives on the socket itself, so a replacement control starts unhooked.
    if (socket.property(kHookedProperty).toBool())
        return;
    socket.setProperty(kHookedProperty, true);
    // The handlers work on the host's socket; events of a socket that is not
    // (or no longer) the host's are not the link's business.
    SocketControl *self = &socket;
    // With the socket as context object too, the connection ends with it and self cannot dangle.
    QObject::connect(&socket, &SocketControl::Connected, &socket, [self] {
        if (&Host().Socket() == self)
            OnTcpConnect();
    });
    QObject::connect(&socket, &SocketControl::Closed, &socket, [self] {
        if (&Host().Socket() == self)
            OnTcpClose();
    });
    QObject::connect(&socket, &SocketControl::Error, &socket, [self](int number, const QString &) {
        if (&Host().Socket() == self)
            OnTcpError(qint16(number));
    });
}

void OnTcpConnect() {
    SocketControl &socket = Host().Socket();
    ShowMsg(QStringLiteral("Succeeded connection to") + hostAndPort(socket));
    // Bytes left from an earlier exchange must not run into the first reply on this connection.
    ClearReceiveBuffer();
    Records().Remote.TcpConnected = true;
}

// The command state is left alone: if no link is open, the next RunProtocolTick forgets the box.
void OnTcpClose() {
    SocketControl &socket = Host().Socket();
    ShowMsg(QStringLiteral("Disconnected from") + hostAndPort(socket));
    CloseTcp(socket);
    Records().Remote.TcpConnected = false;
}

void OnTcpError(qint16 number) {
    ShowMsg(TcpErrorText(number));
    CloseTcp(Host().Socket());
    Records().Remote.TcpConnected = false;
}

void OnTcpDataArrival() {
    ReceiveData();
}

} // namespace qvx
