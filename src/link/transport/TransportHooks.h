// What the serial and TCP links ask of the layers above them: the "Msg"
// panel, the receiver's half-read text, a pause that holds the engine, and
// the socket events of a connection being made. The engine installs them
// (InstallTransportHooks, from every LinkHost); the links never name the
// engine, and without hooks they only do the port work.
#pragma once

#include <QString>
#include <functional>

namespace qvx {

class SocketControl;

struct TransportHooks {
    std::function<void(const QString &text)> showMessage;  // the status bar's "Msg" panel
    std::function<void()> clearReceived;                   // text received but not yet a reply is dropped
    std::function<void(int ms)> pause;                     // a pause during which the engine does not step
    std::function<void(SocketControl &socket)> connecting; // before a socket is asked to connect
};

void InstallTransportHooks(TransportHooks hooks);
const TransportHooks &InstalledTransportHooks();

// The hooks, each doing nothing when not installed.
void TransportShowMessage(const QString &text);
void TransportClearReceived();
void TransportPause(int ms);
void TransportConnecting(SocketControl &socket);

} // namespace qvx
