// Drives one request of the settings commands through the engine rig: raise
// the flag, tick until its line goes out, answer it (for the link tests).
#pragma once

#include "FakeLink.h"

namespace qvx::test {

// The dispatcher slot whose command runs in `commandState`, from the
// engine's own slot table; -1 when no slot does.
inline int slotOf(CommandStateCode commandState) {
    for (const SlotInfo &info : SlotTable())
        if (info.state == commandState)
            return info.slot;
    return -1;
}

// Dispatcher slots of the settings commands.
namespace slots {
inline const int CamModuleInfo = slotOf(state::CamModuleInfo);
inline const int CamModuleSupport = slotOf(state::CamModuleSupport);
inline const int GetNit = slotOf(state::GetNit);
inline const int SetNit = slotOf(state::SetNit);
inline const int GetCamWorkingMode = slotOf(state::GetCamWorkingMode);
inline const int SetCamWorkingMode = slotOf(state::SetCamWorkingMode);
inline const int SetMode = slotOf(state::SetMode);
inline const int GetMode = slotOf(state::GetMode);
inline const int SetPassword = slotOf(state::SetPassword);
inline const int VerifyPassword = slotOf(state::VerifyPassword);
inline const int SetRestorePassword = slotOf(state::SetRestorePassword);
inline const int GetRestorePassword = slotOf(state::GetRestorePassword);
inline const int SetFreeChannel = slotOf(state::SetFreeChannel);
inline const int GetFreeChannel = slotOf(state::GetFreeChannel);
} // namespace slots

// Raises element `channel` of the flag of `slot`, points the dispatcher at it
// (so no STATUS poll comes first) and ticks until a line is written; returns
// that line without CR LF, empty when nothing was sent.
inline QString sendRequest(EngineRig &rig, int slot, int channel = 0) {
    *SlotFlag(slot, channel) = true;
    Engine().RequestCursor = qint16(slot);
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
