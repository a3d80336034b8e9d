// The installed transport hooks and their calls.
#include "link/transport/TransportHooks.h"

namespace qvx {

namespace {
TransportHooks g_hooks;
} // namespace

void InstallTransportHooks(TransportHooks hooks) {
    g_hooks = std::move(hooks);
}

const TransportHooks &InstalledTransportHooks() {
    return g_hooks;
}

void TransportShowMessage(const QString &text) {
    if (g_hooks.showMessage)
        g_hooks.showMessage(text);
}

void TransportClearReceived() {
    if (g_hooks.clearReceived)
        g_hooks.clearReceived();
}

void TransportPause(int ms) {
    if (g_hooks.pause)
        g_hooks.pause(ms);
}

void TransportConnecting(SocketControl &socket) {
    if (g_hooks.connecting)
        g_hooks.connecting(socket);
}

} // namespace qvx
