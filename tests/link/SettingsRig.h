// Drives one request of the settings commands through the engine rig: raise
// the flag, tick until its line goes out, answer it (for the link tests).
#pragma once

#include "FakeLink.h"

namespace qvx::test {

// Dispatcher slots of the settings commands.
namespace slots {
inline constexpr int CamModuleInfo = 12;
inline constexpr int CamModuleSupport = 13;
inline constexpr int GetNit = 14;
inline constexpr int SetNit = 15;
inline constexpr int GetCamWorkingMode = 16;
inline constexpr int SetCamWorkingMode = 17;
inline constexpr int SetMode = 18;
inline constexpr int GetMode = 19;
inline constexpr int SetPassword = 22;
inline constexpr int VerifyPassword = 23;
inline constexpr int SetRestorePassword = 24;
inline constexpr int GetRestorePassword = 25;
inline constexpr int SetFreeChannel = 40;
inline constexpr int GetFreeChannel = 41;
} // namespace slots

// Raises element `channel` of the flag of `slot`, points the dispatcher at it
// (so no STATUS poll comes first) and ticks until a line is written; returns
// that line without CR LF, empty when nothing was sent.
inline QString sendRequest(EngineRig &rig, int slot, int channel = 0) {
    *SlotFlag(slot, channel) = true;
    RequestCursor = qint16(slot);
    return rig.tickUntilSent(3);
}

// The box answers the waiting command and the engine takes the reply.
inline void answer(EngineRig &rig, const QByteArray &reply) {
    rig.serial->feed(reply);
    rig.tick();
}

// The reply time-out fires for the waiting command and the engine takes it.
inline void timeOut(EngineRig &rig) {
    OnReplyTimeout();
    rig.tick();
}

} // namespace qvx::test
