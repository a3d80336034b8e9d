// Runs one command of the engine rig: its request is taken at its slot, the
// line goes out, the scripted reply (or the reply time-out) comes back and is
// consumed.
#pragma once

#include "FakeLink.h"

namespace qvx::test {

inline const QByteArray kTimeOut = "<timeout>";

// Serves the raised request of `slot` and answers it with `reply`
// (kTimeOut: the reply time-out fires instead). Returns the line sent,
// without CR LF; empty when nothing was sent.
inline QString serve(EngineRig &rig, int slot, const QByteArray &reply) {
    Records().Comm.CommandState = state::Idle;
    Engine().RequestCursor = qint16(slot);
    const QString line = rig.tickUntilSent(3);
    if (line.isEmpty())
        return line;
    if (reply == kTimeOut)
        OnReplyTimeout();
    else
        rig.serial->feed(reply);
    rig.tick();
    return line;
}

inline QString lastMsg(EngineRig &rig) {
    return rig.host.StatusBar.Text(QStringLiteral("Msg"));
}

} // namespace qvx::test
