#include "link/engine/ProtocolEngine.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ReplyIO.h"
#include "link/engine/StatusPolling.h"
#include "link/transport/SerialLink.h"
#include "link/transport/SerialSettings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <algorithm>

namespace qvx {

namespace {

// The port came back after it was lost: ask the box who it is and read
// everything again, as choosing the port in the COM menu does (the tick has
// dropped the device requests meanwhile).
void raiseAfterReconnect() {
    Engine().RequestVersion = true;
    Engine().RequestRefreshAll[0] = true;
    if (HasInputB())
        Engine().RequestRefreshAll[1] = true;
    Engine().RequestCursor = 0;
}

// The dispatch table, one for the process, filled from above
// (link/remote/LinkCommands.cpp, which says why one is enough): the engine
// runs the commands without knowing their families.
QHash<CommandStateCode, CommandHandler> &handlers() {
    static QHash<CommandStateCode, CommandHandler> h;
    return h;
}

// Set once an empty table was reported, until a command is registered again.
bool g_emptyTableReported = false;

struct SlotFlags {
    bool *single = nullptr;
    ChannelFlags *pair = nullptr;
};

SlotFlags flagsOf(int slot) {
    // clang-format off
    switch (slot) {
    case 0: return {&Engine().RequestReset};
    case 1: return {&Engine().RequestVersion};
    case 2: return {nullptr, &Engine().RequestGetTuner};
    case 3: return {nullptr, &Engine().RequestTuner};
    case 4: return {&Engine().RequestGetChannel};
    case 5: return {&Engine().RequestChannel};
    case 6: return {nullptr, &Engine().RequestGetListChannel};
    case 7: return {nullptr, &Engine().RequestGetListTuner};
    case 8: return {nullptr, &Engine().RequestServiceAdd};
    case 9: return {nullptr, &Engine().RequestServiceRemove};
    case 10: return {nullptr, &Engine().RequestServiceReset};
    case 11: return {nullptr, &Engine().RequestRefreshAll};
    case 12: return {nullptr, &Engine().RequestCamModuleInfo};
    case 13: return {nullptr, &Engine().RequestCamModuleSupport};
    case 14: return {nullptr, &Engine().RequestGetNit};
    case 15: return {nullptr, &Engine().RequestSetNit};
    case 16: return {nullptr, &Engine().RequestGetCamWorkingMode};
    case 17: return {nullptr, &Engine().RequestSetCamWorkingMode};
    case 18: return {&Engine().RequestSetMode};
    case 19: return {&Engine().RequestGetMode};
    case 20: return {nullptr, &Engine().RequestGetListChannelAudio};
    case 21: return {nullptr, &Engine().RequestServiceAddAudio};
    case 22: return {&Engine().RequestSetPassword};
    case 23: return {&Engine().RequestVerifyPassword};
    case 24: return {&Engine().RequestSetRestorePassword};
    case 25: return {&Engine().RequestGetRestorePassword};
    case 26: return {&Engine().RequestServerLogin};
    case 27: return {&Engine().RequestServerGetVersion};
    case 28: return {&Engine().RequestServerListDevice};
    case 29: return {&Engine().RequestServerSelectDevice};
    case 30: return {&Engine().RequestConcentratorGetVersion};
    case 31: return {&Engine().RequestConcentratorListUsbDevice};
    case 32: return {&Engine().RequestConcentratorSelectUsbDevice};
    case 33: return {&Engine().RequestUsbDeviceVersion};
    case 34: return {&Engine().RequestConcentratorCyclePower};
    case 35: return {&Engine().RequestConcentratorCycleUsbConnection};
    case 36: return {&Engine().RequestConcentratorReboot};
    case 38: return {nullptr, &Engine().RequestServiceAddLcnTable};
    case 39: return {nullptr, &Engine().RequestServiceResetLcn};
    case 40: return {&Engine().RequestSetFreeChannel};
    case 41: return {&Engine().RequestGetFreeChannel};
    default: return {};
    }
    // clang-format on
}

bool bConditionHolds(SlotChannels c) {
    switch (c) {
    case SlotChannels::InputB:
        return HasInputB();
    case SlotChannels::TwinCam:
        return Records().Device.CamKind == QLatin1String("CAMTWIN");
    case SlotChannels::AlwaysB:
        return true;
    default:
        return false;
    }
}

void paintStatusPicture() {
    Host().StatusBar.SetStatus(Records().Comm.StatusIcon);
}

// Tells the host's listeners that the command of state `s` is over: its
// result variable and the change flags its reply raised can be read.
void notifyCommandEnded(CommandStateCode s) {
    LinkHost &host = Host();
    emit host.commandFinished(s);
    emit host.changesRaised();
}

// The one end of every command: back to idle, then the listeners are told.
void endCommand() {
    const CommandStateCode s = Records().Comm.CommandState;
    Records().Comm.CommandState = state::Idle;
    Records().Comm.CommandSent = false;
    Records().Comm.ReplyText.clear();
    notifyCommandEnded(s);
}

// The slots whose commands go to the box (not to the remote server or
// its concentrator); the refresh-all slot counts, as its reads do.
bool isDeviceSlot(int slot) {
    return (slot >= 0 && slot <= 25) || (slot >= kStatusSlot && slot <= kLastSlot);
}

// The command states whose lines go to the box (not to the remote server or
// its concentrator).
bool isDeviceState(CommandStateCode s) {
    return isCommandState(s) && (s < state::ServerLogin || s > state::ConcentratorReboot);
}

// A box can be asked VERSION: the serial link, or a remote box selected.
bool deviceReachable() {
    return App().LinkKind == LinkKindCode::Serial || Records().Remote.RemoteDeviceSelected;
}

bool failurePaced() {
    return !Internals().followUpsDue.hasExpired() || Internals().deferredVersion ||
           Internals().deferredRefresh[0] || Internals().deferredRefresh[1];
}

// A failure whose text stays in view: its follow-ups are paced, or it is
// kept shown, and the command now running is not the one that failed.
bool failureInView() {
    return Internals().failedText != 0 && (Internals().failureKept || failurePaced()) &&
           Records().Comm.CommandState != Internals().failedState;
}

// The reads the engine asks by itself (identity, refresh-all, STATUS and
// their follow-ups), as opposed to what a user asked for.
bool isRoutineRead(CommandStateCode s) {
    switch (s) {
    case state::GetTuner:
    case state::GetChannel:
    case state::GetListTuner:
    case state::GetListChannel:
    case state::CamModuleInfo:
    case state::CamModuleSupport:
    case state::GetNit:
    case state::GetCamWorkingMode:
    case state::GetMode:
    case state::GetListChannelAudio:
    case state::GetRestorePassword:
    case state::Version:
        return true;
    default:
        return false;
    }
}

// The STATUS slot: while a failure is paced (or kept in view), the reads in
// between show their own texts, so the status bar first says again which
// request failed.
void statusSlot(LinkHost &host) {
    if (Internals().failedText != 0 && (Internals().failureKept || failurePaced())) {
        const QString failed = Txt(Internals().failedText) + QStringLiteral(" !!!");
        if (host.StatusBar.Text(QStringLiteral("Msg")) != failed)
            ShowMsg(failed);
    }
    if (Engine().DeviceIdentified)
        RunStatusSlot();
}

// The dispatcher: one slot per idle step.
void dispatch() {
    LinkHost &host = Host();
    host.SetMousePointer(kPointerDefault);
    if ((Internals().deferredVersion || Internals().deferredRefresh[0] || Internals().deferredRefresh[1]) &&
        Internals().followUpsDue.hasExpired()) {
        // A reply time-out after the last follow-ups: the deferred ones now.
        Engine().RequestVersion = Engine().RequestVersion || Internals().deferredVersion;
        for (size_t i = 0; i < 2; ++i)
            Engine().RequestRefreshAll[i] = Engine().RequestRefreshAll[i] || Internals().deferredRefresh[i];
        Internals().deferredVersion = false;
        Internals().deferredRefresh = {};
        Engine().RequestCursor = 0;
        Internals().followUpsDue.setRemainingTime(Records().Comm.ReplyTimeout);
    }
    const int cursor = Engine().RequestCursor;
    if (cursor == 0 && Internals().statusOwed) {
        // The pass before never reached the STATUS slot: STATUS now, so that
        // it keeps its place in every pass whatever the commands do with
        // the cursor. The cursor stays at 0.
        Internals().statusOwed = false;
        statusSlot(host);
        return;
    }
    if (cursor == 0)
        Internals().statusOwed = true;
    else if (cursor == kStatusSlot)
        Internals().statusOwed = false;
    if (cursor == 1 && !Engine().DeviceIdentified && !Engine().RequestVersion &&
        !Internals().deferredVersion && deviceReachable()) {
        // A box not identified is asked who it is, whatever flags a fault
        // dropped on the way (paced as below by the hold and the failures).
        Engine().RequestVersion = true;
    }
    const bool held = ((cursor == 1 || cursor == kRefreshAllSlot) && IdentityRequestsHeld()) ||
                      (!Engine().DeviceIdentified && cursor != 1 && isDeviceSlot(cursor));
    if (cursor >= 0 && cursor <= kLastSlot && !held) {
        const SlotInfo &slot = SlotTable()[size_t(cursor)];
        if (slot.channels == SlotChannels::RefreshAll) {
            RunRefreshAllSlot();
        } else if (slot.channels == SlotChannels::Status) {
            statusSlot(host);
        } else {
            const SlotFlags f = flagsOf(cursor);
            bool found = false;
            if (f.single) {
                if (*f.single) {
                    *f.single = false;
                    found = true;
                    Records().Comm.CommandState = *slot.state;
                }
            } else if (f.pair) {
                ChannelFlags &p = *f.pair;
                if (p[0]) {
                    p[0] = false;
                    found = true;
                    Engine().ChannelIndex = 0;
                    Records().Comm.CommandState = *slot.state;
                } else if (p[1]) {
                    p[1] = false;
                    found = true;
                    if (bConditionHolds(slot.channels)) {
                        Engine().ChannelIndex = 1;
                        Records().Comm.CommandState = *slot.state;
                    }
                }
            }
            if (found && slot.busyPointer)
                host.SetMousePointer(kPointerHourglass);
        }
    }
    if (cursor == kLastSlot)
        Records().Comm.CommandSent = false;
    Engine().RequestCursor = qint16(cursor >= kLastSlot || cursor < 0 ? 0 : cursor + 1);
}

// One step of command state `s` in the command lifecycle. `consumed`
// tells the error path whether the reply was taken already.
void runCommandState(CommandStateCode s, bool &consumed) {
    auto &h = handlers();
    const auto it = h.constFind(s);
    if (it == h.constEnd()) {
        // A state without a command: its request was cleared by the
        // dispatcher and the engine returns to idle without sending anything.
        // With no command at all nothing would ever reach the box, silently:
        // that is said once in the log.
        if (h.isEmpty() && !g_emptyTableReported) {
            g_emptyTableReported = true;
            qCritical("The protocol engine has no commands: InstallLinkCommands() was not called, "
                      "nothing is sent to the box.");
        }
        endCommand();
        return;
    }
    const CommandHandler cmd = it.value(); // a copy: a handler may register others
    if (!Records().Comm.CommandSent) {
        // The rest of a reply that came too late is still on its way: the
        // line waits, so that it cannot be taken for this command's reply.
        if (LateReplyAwaited())
            return;
        const QString line = cmd.BuildLine ? cmd.BuildLine() : QString();
        if (line.isEmpty()) {
            // The builder refused its values: the request is dropped unsent.
            endCommand();
            return;
        }
        Records().Comm.StatusIcon = LinkStatus::Sending;
        SendCommand(line);
        ArmReplyTimeout();
        Records().Comm.CommandSent = true;
        if (cmd.AfterSend)
            cmd.AfterSend();
        return;
    }
    Records().Comm.StatusIcon = LinkStatus::Waiting;
    if (cmd.WhileWaiting)
        cmd.WhileWaiting();
    if (!Records().Comm.ReplyReady)
        return;
    Records().Comm.ReplyReady = false;
    DisarmReplyTimeout();
    consumed = true;
    QString reply = Records().Comm.ReplyText;
    const int failures = Internals().failures;
    if (cmd.OnReply)
        cmd.OnReply(reply);
    if (failures == Internals().failures && s == Internals().failedState) {
        // The command that failed last is answered now: its failure is over.
        Internals().failedState = state::Idle;
        Internals().failedText = 0;
    }
    if (Records().Comm.CommandState == state::Parked) {
        // The handler parked the engine (an unsupported box).
        Records().Comm.CommandSent = false;
        Records().Comm.ReplyText.clear();
        notifyCommandEnded(s);
        return;
    }
    endCommand();
}

void errorPath(bool consumed) {
    if (consumed) {
        // The reply was taken and the time-out disarmed, so nothing would
        // ever end this state: return to idle.
        endCommand();
    }
    Engine().RequestRefreshAll[0] = true;
    Engine().RequestRefreshAll[1] = true;
    Records().Comm.StatusIcon = LinkStatus::Error;
    ShowMsg(QString::fromLatin1(kHardwareDisconnected));
}

bool serialOpen() {
    try {
        return Host().SerialPort().PortOpen();
    } catch (...) {
        return false;
    }
}

bool socketConnected() {
    try {
        return Host().Socket().State() == SocketControl::StateConnected;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- slot table

const std::array<SlotInfo, kSlotCount> &SlotTable() {
    using C = SlotChannels;
    using S = CommandStateCode;
    static const std::array<SlotInfo, kSlotCount> t = {{
        {0, "RequestReset", C::Single, S::Reset, "RESET", true},
        {1, "RequestVersion", C::Single, S::Version, "VERSION", true},
        {2, "RequestGetTuner", C::InputB, S::GetTuner, "GETTUNER", true},
        {3, "RequestTuner", C::InputB, S::Tuner, "TUNER", true},
        {4, "RequestGetChannel", C::Single, S::GetChannel, "GETCHANNEL", true},
        {5, "RequestChannel", C::Single, S::Channel, "CHANNEL", true},
        {6, "RequestGetListChannel", C::InputB, S::GetListChannel, "GETLISTCHANNEL", false},
        {7, "RequestGetListTuner", C::InputB, S::GetListTuner, "GETLISTTUNER", false},
        {8, "RequestServiceAdd", C::InputB, S::ServiceAdd, "SERVICEADD", true},
        {9, "RequestServiceRemove", C::InputB, S::ServiceRemove, "SERVICEREMOVE", true},
        {10, "RequestServiceReset", C::InputB, S::ServiceReset, "SERVICERESET", true},
        {11, "RequestRefreshAll", C::RefreshAll, std::nullopt, "(refresh-all)", false},
        {12, "RequestCamModuleInfo", C::TwinCam, S::CamModuleInfo, "CAMMODULEINFO", false},
        {13, "RequestCamModuleSupport", C::TwinCam, S::CamModuleSupport, "CAMMODULESUPPORT", false},
        {14, "RequestGetNit", C::InputB, S::GetNit, "GETNIT", false},
        {15, "RequestSetNit", C::InputB, S::SetNit, "SETNIT", false},
        {16, "RequestGetCamWorkingMode", C::TwinCam, S::GetCamWorkingMode, "GETCAMWORKINGMODE", false},
        {17, "RequestSetCamWorkingMode", C::TwinCam, S::SetCamWorkingMode, "SETCAMWORKINGMODE", false},
        {18, "RequestSetMode", C::Single, S::SetMode, "SETMODE microchip", false},
        {19, "RequestGetMode", C::Single, S::GetMode, "GETMODE microchip", false},
        {20, "RequestGetListChannelAudio", C::TwinCam, S::GetListChannelAudio, "GETLISTCHANNELAUDIO", false},
        {21, "RequestServiceAddAudio", C::TwinCam, S::ServiceAddAudio, "SERVICEADDAUDIO", false},
        {22, "RequestSetPassword", C::Single, S::SetPassword, "SETPASSWORD", true},
        {23, "RequestVerifyPassword", C::Single, S::VerifyPassword, "VERIFYPASSWORD", true},
        {24, "RequestSetRestorePassword", C::Single, S::SetRestorePassword, "SETRESTOREPASSWORD", true},
        {25, "RequestGetRestorePassword", C::Single, S::GetRestorePassword, "GETRESTOREPASSWORD", true},
        {26, "RequestServerLogin", C::Single, S::ServerLogin, "#LOGIN VOZEVORIZEVE", true},
        {27, "RequestServerGetVersion", C::Single, S::ServerGetVersion, "#GETVERSION", true},
        {28, "RequestServerListDevice", C::Single, S::ServerListDevice, "#LISTDEVICE", true},
        {29, "RequestServerSelectDevice", C::Single, S::ServerSelectDevice, "#SELECTDEVICE", true},
        {30, "RequestConcentratorGetVersion", C::Single, S::ConcentratorGetVersion, "*GETVERSION", true},
        {31, "RequestConcentratorListUsbDevice", C::Single, S::ConcentratorListUsbDevice, "*LISTUSBDEVICE",
         true},
        {32, "RequestConcentratorSelectUsbDevice", C::Single, S::ConcentratorSelectUsbDevice,
         "*SELECTUSBDEVICE", true},
        {33, "RequestUsbDeviceVersion", C::Single, S::UsbDeviceVersion, "VERSION", true},
        {34, "RequestConcentratorCyclePower", C::Single, S::ConcentratorCyclePower, "*CYCLEPOWER", true},
        {35, "RequestConcentratorCycleUsbConnection", C::Single, S::ConcentratorCycleUsbConnection,
         "*CYCLEUSBCONNECTION", true},
        {36, "RequestConcentratorReboot", C::Single, S::ConcentratorReboot, "*REBOOT", true},
        {37, "", C::Status, S::Status, "STATUS", false},
        {38, "RequestServiceAddLcnTable", C::AlwaysB, S::ServiceAddLcnTable, "SERVICEADDLCNTABLE", true},
        {39, "RequestServiceResetLcn", C::AlwaysB, S::ServiceResetLcn, "SERVICERESETLCN", true},
        {40, "RequestSetFreeChannel", C::Single, S::SetFreeChannel, "SETFREECHANNEL", true},
        {41, "RequestGetFreeChannel", C::Single, S::GetFreeChannel, "GETFREECHANNEL", true},
    }};
    return t;
}

bool *SlotFlag(int slot, int channel) {
    const SlotFlags f = flagsOf(slot);
    if (f.single)
        return channel == 0 ? f.single : nullptr;
    if (f.pair && (channel == 0 || channel == 1))
        return &(*f.pair)[size_t(channel)];
    return nullptr;
}

bool SlotRaised(int slot) {
    const SlotFlags f = flagsOf(slot);
    if (f.single)
        return *f.single;
    if (f.pair)
        return (*f.pair)[0] || (*f.pair)[1];
    return false;
}

void RunRefreshAllSlot() {
    // Nothing to do on most passes: skip the firmware check then.
    if (!Engine().RequestRefreshAll[0] && !Engine().RequestRefreshAll[1])
        return;
    const bool nit = Host().cmdNIT.Enabled() || FirmwareNumber() >= 7.2f;
    if (Engine().RequestRefreshAll[0]) {
        Engine().RequestRefreshAll[0] = false;
        Engine().RequestVersion = true;
        Engine().RequestGetTuner[0] = true;
        Engine().RequestGetChannel = true;
        Engine().RequestGetListTuner[0] = true;
        Engine().RequestGetListChannel[0] = true;
        if (Records().Device.CamKind == QLatin1String("CAM")) {
            Engine().RequestGetCamWorkingMode[0] = true;
            Engine().RequestGetCamWorkingMode[1] = false;
        } else if (Records().Device.CamKind == QLatin1String("CAMTWIN")) {
            Engine().RequestGetCamWorkingMode = {true, true};
        } else {
            Engine().RequestGetCamWorkingMode = {false, false};
        }
        if (nit)
            Engine().RequestGetNit[0] = true;
        Engine().RequestGetMode = true;
    } else if (Engine().RequestRefreshAll[1]) {
        Engine().RequestRefreshAll[1] = false;
        if (HasInputB()) {
            Engine().RequestVersion = true;
            Engine().RequestGetTuner[1] = true;
            Engine().RequestGetChannel = true;
            Engine().RequestGetListTuner[1] = true;
            Engine().RequestGetListChannel[1] = true;
            if (Records().Device.CamKind == QLatin1String("CAM")) {
                Engine().RequestGetCamWorkingMode[0] = true;
                Engine().RequestGetCamWorkingMode[1] = false;
            } else if (Records().Device.CamKind == QLatin1String("CAMTWIN")) {
                Engine().RequestGetCamWorkingMode = {true, true};
            }
            if (nit)
                Engine().RequestGetNit[1] = true;
        }
        Engine().RequestGetMode = true;
    }
}

// ---------------------------------------------------------------- commands

void RegisterCommand(CommandStateCode s, CommandHandler handler) {
    handlers().insert(s, std::move(handler));
    g_emptyTableReported = false;
}
void UnregisterCommand(CommandStateCode s) {
    handlers().remove(s);
}
bool IsCommandBuilt(CommandStateCode s) {
    return handlers().contains(s);
}

QString CommandLine(const QString &word, const QStringList &arguments) {
    QString line = word;
    if (!arguments.isEmpty())
        line += QLatin1Char(' ') + arguments.join(QStringLiteral(", "));
    return line + QStringLiteral("\r\n");
}

QStringList ChannelArgument() {
    if (Records().Device.TwinInput)
        return {QString::number(Engine().ChannelIndex)};
    return {};
}

// ---------------------------------------------------------------- tick, step, time-out

void RunProtocolTick() {
    if (EngineFrozen())
        return;
    if (serialOpen() || socketConnected()) {
        RunCommandStateMachine();
    } else {
        ResetDeviceState();
        ClearDeviceRequests();
        // A box command taken but not yet sent was meant for the box that is
        // forgotten now: built after a reopen, it would reach a box not
        // identified (and from records that no longer describe it).
        const CommandStateCode s = Records().Comm.CommandState;
        if (!Records().Comm.CommandSent && isDeviceState(s))
            endCommand();
        Records().Comm.StatusIcon = LinkStatus::Error;
        // The box is forgotten once: the views are told when it happens,
        // not on every tick that finds the link still down.
        if (!Internals().forgottenForNoLink) {
            Internals().forgottenForNoLink = true;
            emit Host().changesRaised();
        }
        paintStatusPicture();
        return;
    }
    Internals().forgottenForNoLink = false;
    paintStatusPicture();
}

void RunCommandStateMachine() {
    bool consumed = false;
    try {
        const CommandStateCode s = Records().Comm.CommandState;
        if (s == state::Idle)
            dispatch();
        else if (isCommandState(s))
            runCommandState(s, consumed);
        else
            return; // parked: nothing
        paintStatusPicture();
    } catch (...) {
        errorPath(consumed);
    }
}

void OnReplyTimeout() {
    if (EngineFrozen())
        return;
    const bool waiting = isCommandState(Records().Comm.CommandState) && Records().Comm.CommandSent;
    // What has not yet come of the reply will come late, if at all: it is
    // discarded, not taken for the next command's reply.
    const LateReply rest = waiting ? ReplyRest(Records().Comm.CommandState) : LateReply{};
    // A line begun before the time-out is no part of any later reply.
    ClearReceiveBuffer();
    if (Internals().portLost && !waiting) {
        // The serial port was lost while no command waited: the time-out
        // only retries the reopen and stops once the port is back.
        if (App().LinkKind == LinkKindCode::Serial &&
            !ReopenSerialPort(Host().SerialPort(), Records().Comm.ComPort))
            return;
        Internals().portLost = false;
        DisarmReplyTimeout();
        if (App().LinkKind == LinkKindCode::Serial)
            raiseAfterReconnect();
        return;
    }
    Records().Comm.ReplyReady = true;
    Records().Comm.ReplyText = QStringLiteral("TIMEOUT\r\n");
    if (App().LinkKind == LinkKindCode::Serial)
        Internals().reopenDue.setRemainingTime(Records().Comm.ReplyTimeout);
    if (App().LinkKind == LinkKindCode::Serial &&
        ReopenSerialPort(Host().SerialPort(), Records().Comm.ComPort) &&
        (Internals().portLost || ReopenMetNewDevice())) {
        if (!Internals().portLost) {
            // The line dropped without the port telling (the device node
            // under the path is another one now): the box is forgotten as
            // after a lost port, so that only VERSION reaches it first.
            ResetDeviceState();
            ClearDeviceRequests();
            emit Host().changesRaised();
        }
        Internals().portLost = false;
        raiseAfterReconnect();
    }
    Engine().ResultReset = ResetResult::TimedOut;
    Engine().ResultApplyStep = ApplyStepResult::TimedOut;
    if (rest.Expected)
        ExpectLateReply(rest);
    // A waiting command ends on the next step with its own notice.
    if (!waiting)
        emit Host().commandFinished(Records().Comm.CommandState);
}

void HoldIdentityRequests(int ms) {
    Internals().identityHold.setRemainingTime(ms);
}

bool IdentityRequestsHeld() {
    return !Internals().identityHold.isForever() && !Internals().identityHold.hasExpired();
}

void RaiseFailureFollowUps(bool refreshA, bool refreshB, int failedText) {
    ++Internals().failures;
    Internals().failedState = Records().Comm.CommandState;
    Internals().failedText = failedText;
    Internals().failureKept = false;
    if (!failurePaced()) {
        // The first failure for a reply time-out: the follow-ups at once.
        Engine().RequestVersion = true;
        Engine().RequestRefreshAll[0] = Engine().RequestRefreshAll[0] || refreshA;
        Engine().RequestRefreshAll[1] = Engine().RequestRefreshAll[1] || refreshB;
        Engine().RequestCursor = 0;
        Internals().followUpsDue.setRemainingTime(Records().Comm.ReplyTimeout);
        return;
    }
    // The box failed again before a reply time-out passed since the last
    // follow-ups, which would raise the read it refuses again: these wait
    // until then (the dispatcher raises them), and so does a VERSION still
    // waiting for its slot (the refresh-all of the last turn raises one), so
    // that a turn comes once per reply time-out however fast the box fails.
    // A refresh-all still raised is served as usual: the reads of this turn
    // go on.
    Internals().deferredVersion = true;
    Internals().deferredRefresh[0] = Internals().deferredRefresh[0] || refreshA;
    Internals().deferredRefresh[1] = Internals().deferredRefresh[1] || refreshB;
    Engine().RequestVersion = false;
}

bool FailureFollowUpsPaced() {
    return failurePaced();
}

void KeepFailureShown(int failedText) {
    ++Internals().failures;
    Internals().failedState = Records().Comm.CommandState;
    Internals().failedText = failedText;
    Internals().failureKept = true;
}

bool ReopenSerialPortPaced() {
    if (App().LinkKind != LinkKindCode::Serial || !Internals().reopenDue.hasExpired())
        return false;
    Internals().reopenDue.setRemainingTime(Records().Comm.ReplyTimeout);
    return ReopenSerialPort(Host().SerialPort(), Records().Comm.ComPort);
}

namespace {
// Choosing a link or a box forgets the failures of the one before.
void forgetFailures() {
    Internals().followUpsDue = QDeadlineTimer();
    Internals().deferredVersion = false;
    Internals().deferredRefresh = {};
    Internals().failedState = state::Idle;
    Internals().failedText = 0;
    Internals().failureKept = false;
    Internals().reopenDue = QDeadlineTimer();
    Internals().statusOwed = false;
}
} // namespace

void ArmReplyTimeout() {
    QTimer &t = Host().TimerReset();
    t.setInterval(Records().Comm.ReplyTimeout);
    t.start();
    Internals().sentAt.start();
}

qint64 SerialLineMs(qint64 bytes) {
    // Ten bits a byte (start, eight data bits, stop) at the box's baud rate.
    const qint64 baud = kBoxLineSettings.baudRate;
    return (bytes * 10 * 1000 + baud - 1) / baud;
}

qint64 ReplyTimeoutBound() {
    return qint64(Records().Comm.ReplyTimeout) + SerialLineMs(LegalReplyBytes());
}

void ReplyBytesArrived() {
    if (!isCommandState(Records().Comm.CommandState) || !Records().Comm.CommandSent ||
        Records().Comm.ReplyReady || !Internals().sentAt.isValid())
        return;
    QTimer &t = Host().TimerReset();
    if (!t.isActive())
        return;
    const qint64 left = ReplyTimeoutBound() - Internals().sentAt.elapsed();
    t.start(int(std::clamp<qint64>(left, 0, Records().Comm.ReplyTimeout)));
}

void DisarmReplyTimeout() {
    Host().TimerReset().stop();
}

// Called by the serial control's PortLost (a USB adapter pulled out).
void OnSerialPortLost() {
    if (App().LinkKind != LinkKindCode::Serial || Records().Comm.CommandState == state::Parked)
        return;
    Internals().portLost = true;
    // A waiting command's armed reply time-out reopens the port; otherwise
    // arm it for the retries.
    if (!Host().TimerReset().isActive())
        ArmReplyTimeout();
}

// ---------------------------------------------------------------- messages and follow-ups

void ShowMsg(const QString &text) {
    Host().StatusBar.SetText(QStringLiteral("Msg"), text);
}
void ShowOk(int n) {
    // While a failure is in view, the reads that go on meanwhile (most of
    // them its own follow-ups) do not cover its text: the status bar keeps
    // saying which request fails until that one is answered.
    if (failureInView() && isRoutineRead(Records().Comm.CommandState))
        return;
    ShowMsg(Txt(n) + QLatin1Char('.'));
}
void ShowFailed(int n) {
    ShowMsg(Txt(n) + QStringLiteral(" !!!"));
}

void RaiseVersionAndRefreshAll() {
    Engine().RequestVersion = true;
    Engine().RequestRefreshAll[0] = true;
    if (HasInputB())
        Engine().RequestRefreshAll[1] = true;
    Engine().RequestCursor = 0;
}

// ---------------------------------------------------------------- parking

namespace {
void forgetPendingReply() {
    DisarmReplyTimeout();
    Internals().portLost = false;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
}
} // namespace

void ParkEngine() {
    Records().Comm.CommandState = state::Parked;
    forgetPendingReply();
}

void MakeEngineIdle() {
    Records().Comm.CommandState = state::Idle;
    Records().Comm.CommandSent = false;
    Internals().identityHold = QDeadlineTimer(QDeadlineTimer::Forever);
    forgetFailures();
    forgetPendingReply();
}

void ClearDeviceRequests() {
    Engine().RequestReset = Engine().RequestVersion = false;
    Engine().RequestGetTuner = Engine().RequestTuner = {};
    Engine().RequestGetChannel = Engine().RequestChannel = false;
    Engine().RequestGetListChannel = Engine().RequestGetListTuner = {};
    Engine().RequestServiceAdd = Engine().RequestServiceRemove = Engine().RequestServiceReset = {};
    Engine().RequestRefreshAll = {};
    Internals().deferredVersion = false;
    Internals().deferredRefresh = {};
    Engine().RequestCamModuleInfo = Engine().RequestCamModuleSupport = {};
    Engine().RequestGetNit = Engine().RequestSetNit = {};
    Engine().RequestGetCamWorkingMode = Engine().RequestSetCamWorkingMode = {};
    Engine().RequestSetMode = Engine().RequestGetMode = false;
    Engine().RequestSetFreeChannel = Engine().RequestGetFreeChannel = false;
    Engine().RequestGetListChannelAudio = Engine().RequestServiceAddAudio = {};
    Engine().RequestSetPassword = Engine().RequestVerifyPassword = false;
    Engine().RequestSetRestorePassword = Engine().RequestGetRestorePassword = false;
}

void ClearAllRequests() {
    ClearDeviceRequests();
    Engine().RequestServiceAddLcnTable = Engine().RequestServiceResetLcn = {};
    Engine().RequestServerLogin = Engine().RequestServerGetVersion = Engine().RequestServerListDevice =
        Engine().RequestServerSelectDevice = false;
    Engine().RequestConcentratorGetVersion = Engine().RequestConcentratorListUsbDevice = false;
    Engine().RequestConcentratorSelectUsbDevice = Engine().RequestUsbDeviceVersion = false;
    Engine().RequestConcentratorCyclePower = Engine().RequestConcentratorCycleUsbConnection =
        Engine().RequestConcentratorReboot = false;
}

void InitEngineOnMainWindowLoad() {
    Engine().DeviceIdentified = false;
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    Records().Comm.CommandState = state::Parked;
    Engine().RequestCursor = 0;
    Engine().ResultReset = ResetResult::None;
    ClearAllRequests();
    for (int i = 0; i < 2; ++i) {
        Records().ServiceIdToAdd[i].clear();
        Records().ServiceChannel[i] = 0;
        Records().ServiceParental[i] = 0;
        Records().AddPending[i] = false;
    }
}

// ---------------------------------------------------------------- pauses

void BlockingPause(int ms) {
    ++Internals().frozen;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --Internals().frozen;
}

bool EngineFrozen() {
    return Internals().frozen > 0;
}

} // namespace qvx
