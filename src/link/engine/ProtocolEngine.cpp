#include "link/engine/ProtocolEngine.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/IdentityCommands.h"
#include "link/commands/ServiceCommands.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ReplyIO.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/RemoteCommands.h"
#include "link/transport/SerialLink.h"
#include "link/transport/SerialSettings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <algorithm>

namespace qvx {

// ---------------------------------------------------------------- globals

bool RequestReset = false;
bool RequestVersion = false;
ChannelFlags RequestGetTuner{};
ChannelFlags RequestTuner{};
bool RequestGetChannel = false;
bool RequestChannel = false;
ChannelFlags RequestGetListChannel{};
ChannelFlags RequestGetListTuner{};
ChannelFlags RequestServiceAdd{};
ChannelFlags RequestServiceRemove{};
ChannelFlags RequestServiceReset{};
ChannelFlags RequestRefreshAll{};
ChannelFlags RequestCamModuleInfo{};
ChannelFlags RequestCamModuleSupport{};
ChannelFlags RequestGetNit{};
ChannelFlags RequestSetNit{};
ChannelFlags RequestGetCamWorkingMode{};
ChannelFlags RequestSetCamWorkingMode{};
bool RequestSetMode = false;
bool RequestGetMode = false;
ChannelFlags RequestGetListChannelAudio{};
ChannelFlags RequestServiceAddAudio{};
bool RequestSetPassword = false;
bool RequestVerifyPassword = false;
bool RequestSetRestorePassword = false;
bool RequestGetRestorePassword = false;
bool RequestServerLogin = false;
bool RequestServerGetVersion = false;
bool RequestServerListDevice = false;
bool RequestServerSelectDevice = false;
bool RequestConcentratorGetVersion = false;
bool RequestConcentratorListUsbDevice = false;
bool RequestConcentratorSelectUsbDevice = false;
bool RequestUsbDeviceVersion = false;
bool RequestConcentratorCyclePower = false;
bool RequestConcentratorCycleUsbConnection = false;
bool RequestConcentratorReboot = false;
ChannelFlags RequestServiceAddLcnTable{};
ChannelFlags RequestServiceResetLcn{};
bool RequestSetFreeChannel = false;
bool RequestGetFreeChannel = false;

qint16 RequestCursor = 0;
qint16 ChannelIndex = 0;
qint16 StatusToggle = 0;
quint8 LastLockState = 0;

ApplyStepResult ResultApplyStep = ApplyStepResult::Pending;
ServiceListResult ResultServiceList = ServiceListResult::Pending;
ServiceAddResult ResultServiceAdd = ServiceAddResult::Pending;
ServiceAddAudioResult ResultServiceAddAudio = ServiceAddAudioResult::Pending;
PasswordResult ResultVerifyPassword = PasswordResult::Pending;
PasswordResult ResultSetRestorePassword = PasswordResult::Pending;
RemoteResult ResultRemote = RemoteResult::Pending;
ResetResult ResultReset = ResetResult::None;

ChannelFlags InputChanged{};
ChannelFlags OutputChanged{};
ChannelFlags IdsChanged{};
ChannelFlags CamModeChanged{};
bool ModesChanged = false;
bool PasswordChanged = false;
bool HotelChanged = false;
bool RestoreInfoReady = false;
ChannelFlags InputTreeStale{};

bool DeviceIdentified = true;

namespace {

int g_frozen = 0;
// Set when the serial port was lost (a USB adapter pulled out) until a reopen
// succeeds; while no command waits, TimerReset then only retries the reopen
// (see OnReplyTimeout).
bool g_portLost = false;
// Until when the VERSION and refresh-all slots are passed over (a box that
// answered but was not accepted).
QDeadlineTimer g_identityHold;

// The pace of a failed command's follow-ups (see RaiseFailureFollowUps):
// until g_followUpsDue they are not raised but kept in g_deferred*.
QDeadlineTimer g_followUpsDue;
bool g_deferredVersion = false;
ChannelFlags g_deferredRefresh{};
int g_failures = 0;    // failures so far
CommandStateCode g_failedState = state::Idle; // the state of the last failed command
int g_failedText = 0;  // and its failure text (0: none)
// When the waiting command's line went out.
QElapsedTimer g_sentAt;
bool g_failureKept = false; // that text stays shown although nothing is paced
// When the serial port may be reopened again after a failure.
QDeadlineTimer g_reopenDue;
// Set while the tick finds no usable link and has forgotten the box.
bool g_forgottenForNoLink = false;
// Set when a pass begins at slot 0, cleared when the STATUS slot is
// examined: still set at the next slot 0, the pass before was cut short (a
// failure or a caller set the cursor back) and STATUS is polled first.
bool g_statusOwed = false;

// The port came back after it was lost: ask the box who it is and read
// everything again, as choosing the port in the COM menu does (the tick has
// dropped the device requests meanwhile).
void raiseAfterReconnect() {
    RequestVersion = true;
    RequestRefreshAll[0] = true;
    if (HasInputB())
        RequestRefreshAll[1] = true;
    RequestCursor = 0;
}

QHash<CommandStateCode, CommandHandler> &handlers() {
    static QHash<CommandStateCode, CommandHandler> h;
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterIdentityCommands();
        RegisterStatusCommand();
        RegisterServiceListCommands();
        RegisterSettingsCommands();
        RegisterRemoteCommands();
    }
    return h;
}

struct SlotFlags {
    bool *single = nullptr;
    ChannelFlags *pair = nullptr;
};

SlotFlags flagsOf(int slot) {
    // clang-format off
    switch (slot) {
    case 0: return {&RequestReset};
    case 1: return {&RequestVersion};
    case 2: return {nullptr, &RequestGetTuner};
    case 3: return {nullptr, &RequestTuner};
    case 4: return {&RequestGetChannel};
    case 5: return {&RequestChannel};
    case 6: return {nullptr, &RequestGetListChannel};
    case 7: return {nullptr, &RequestGetListTuner};
    case 8: return {nullptr, &RequestServiceAdd};
    case 9: return {nullptr, &RequestServiceRemove};
    case 10: return {nullptr, &RequestServiceReset};
    case 11: return {nullptr, &RequestRefreshAll};
    case 12: return {nullptr, &RequestCamModuleInfo};
    case 13: return {nullptr, &RequestCamModuleSupport};
    case 14: return {nullptr, &RequestGetNit};
    case 15: return {nullptr, &RequestSetNit};
    case 16: return {nullptr, &RequestGetCamWorkingMode};
    case 17: return {nullptr, &RequestSetCamWorkingMode};
    case 18: return {&RequestSetMode};
    case 19: return {&RequestGetMode};
    case 20: return {nullptr, &RequestGetListChannelAudio};
    case 21: return {nullptr, &RequestServiceAddAudio};
    case 22: return {&RequestSetPassword};
    case 23: return {&RequestVerifyPassword};
    case 24: return {&RequestSetRestorePassword};
    case 25: return {&RequestGetRestorePassword};
    case 26: return {&RequestServerLogin};
    case 27: return {&RequestServerGetVersion};
    case 28: return {&RequestServerListDevice};
    case 29: return {&RequestServerSelectDevice};
    case 30: return {&RequestConcentratorGetVersion};
    case 31: return {&RequestConcentratorListUsbDevice};
    case 32: return {&RequestConcentratorSelectUsbDevice};
    case 33: return {&RequestUsbDeviceVersion};
    case 34: return {&RequestConcentratorCyclePower};
    case 35: return {&RequestConcentratorCycleUsbConnection};
    case 36: return {&RequestConcentratorReboot};
    case 38: return {nullptr, &RequestServiceAddLcnTable};
    case 39: return {nullptr, &RequestServiceResetLcn};
    case 40: return {&RequestSetFreeChannel};
    case 41: return {&RequestGetFreeChannel};
    default: return {};
    }
    // clang-format on
}

bool bConditionHolds(SlotChannels c) {
    switch (c) {
    case SlotChannels::InputB:
        return HasInputB();
    case SlotChannels::TwinCam:
        return Device.CamKind == QLatin1String("CAMTWIN");
    case SlotChannels::AlwaysB:
        return true;
    default:
        return false;
    }
}

void paintStatusPicture() {
    Host().StatusBar.SetStatus(Comm.StatusIcon);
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
    const CommandStateCode s = Comm.CommandState;
    Comm.CommandState = state::Idle;
    Comm.CommandSent = false;
    Comm.ReplyText.clear();
    notifyCommandEnded(s);
}

// The slots whose commands go to the box (not to the remote server or
// its concentrator); the refresh-all slot counts, as its reads do.
bool isDeviceSlot(int slot) { return (slot >= 0 && slot <= 25) || (slot >= kStatusSlot && slot <= kLastSlot); }

// The command states whose lines go to the box (not to the remote server or
// its concentrator).
bool isDeviceState(CommandStateCode s) {
    return isCommandState(s) && (s < state::ServerLogin || s > state::ConcentratorReboot);
}

// A box can be asked VERSION: the serial link, or a remote box selected.
bool deviceReachable() {
    return App().LinkKind == LinkKindCode::Serial || Remote.RemoteDeviceSelected;
}

bool failurePaced() {
    return !g_followUpsDue.hasExpired() || g_deferredVersion || g_deferredRefresh[0] || g_deferredRefresh[1];
}

// A failure whose text stays in view: its follow-ups are paced, or it is
// kept shown, and the command now running is not the one that failed.
bool failureInView() {
    return g_failedText != 0 && (g_failureKept || failurePaced()) && Comm.CommandState != g_failedState;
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
    if (g_failedText != 0 && (g_failureKept || failurePaced())) {
        const QString failed = Txt(g_failedText) + QStringLiteral(" !!!");
        if (host.StatusBar.Text(QStringLiteral("Msg")) != failed)
            ShowMsg(failed);
    }
    if (DeviceIdentified)
        RunStatusSlot();
}

// The dispatcher: one slot per idle step.
void dispatch() {
    LinkHost &host = Host();
    host.SetMousePointer(kPointerDefault);
    if ((g_deferredVersion || g_deferredRefresh[0] || g_deferredRefresh[1]) && g_followUpsDue.hasExpired()) {
        // A reply time-out after the last follow-ups: the deferred ones now.
        RequestVersion = RequestVersion || g_deferredVersion;
        for (size_t i = 0; i < 2; ++i)
            RequestRefreshAll[i] = RequestRefreshAll[i] || g_deferredRefresh[i];
        g_deferredVersion = false;
        g_deferredRefresh = {};
        RequestCursor = 0;
        g_followUpsDue.setRemainingTime(Comm.ReplyTimeout);
    }
    const int cursor = RequestCursor;
    if (cursor == 0 && g_statusOwed) {
        // The pass before never reached the STATUS slot: STATUS now, so that
        // it keeps its place in every pass whatever the commands do with
        // the cursor. The cursor stays at 0.
        g_statusOwed = false;
        statusSlot(host);
        return;
    }
    if (cursor == 0)
        g_statusOwed = true;
    else if (cursor == kStatusSlot)
        g_statusOwed = false;
    if (cursor == 1 && !DeviceIdentified && !RequestVersion && !g_deferredVersion && deviceReachable()) {
        // A box not identified is asked who it is, whatever flags a fault
        // dropped on the way (paced as below by the hold and the failures).
        RequestVersion = true;
    }
    const bool held = ((cursor == 1 || cursor == kRefreshAllSlot) && IdentityRequestsHeld()) ||
                      (!DeviceIdentified && cursor != 1 && isDeviceSlot(cursor));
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
                    Comm.CommandState = *slot.state;
                }
            } else if (f.pair) {
                ChannelFlags &p = *f.pair;
                if (p[0]) {
                    p[0] = false;
                    found = true;
                    ChannelIndex = 0;
                    Comm.CommandState = *slot.state;
                } else if (p[1]) {
                    p[1] = false;
                    found = true;
                    if (bConditionHolds(slot.channels)) {
                        ChannelIndex = 1;
                        Comm.CommandState = *slot.state;
                    }
                }
            }
            if (found && slot.busyPointer)
                host.SetMousePointer(kPointerHourglass);
        }
    }
    if (cursor == kLastSlot)
        Comm.CommandSent = false;
    RequestCursor = qint16(cursor >= kLastSlot || cursor < 0 ? 0 : cursor + 1);
}

// One step of command state `s` in the command lifecycle. `consumed`
// tells the error path whether the reply was taken already.
void runCommandState(CommandStateCode s, bool &consumed) {
    auto &h = handlers();
    const auto it = h.constFind(s);
    if (it == h.constEnd()) {
        // TODO(later issue): the command of this state is not built yet; its
        // request was cleared by the dispatcher and the engine returns to idle
        // without sending anything.
        endCommand();
        return;
    }
    const CommandHandler cmd = it.value(); // a copy: a handler may register others
    if (!Comm.CommandSent) {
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
        Comm.StatusIcon = LinkStatus::Sending;
        SendCommand(line);
        ArmReplyTimeout();
        Comm.CommandSent = true;
        if (cmd.AfterSend)
            cmd.AfterSend();
        return;
    }
    Comm.StatusIcon = LinkStatus::Waiting;
    if (cmd.WhileWaiting)
        cmd.WhileWaiting();
    if (!Comm.ReplyReady)
        return;
    Comm.ReplyReady = false;
    DisarmReplyTimeout();
    consumed = true;
    QString reply = Comm.ReplyText;
    const int failures = g_failures;
    if (cmd.OnReply)
        cmd.OnReply(reply);
    if (failures == g_failures && s == g_failedState) {
        // The command that failed last is answered now: its failure is over.
        g_failedState = state::Idle;
        g_failedText = 0;
    }
    if (Comm.CommandState == state::Parked) {
        // The handler parked the engine (an unsupported box).
        Comm.CommandSent = false;
        Comm.ReplyText.clear();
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
    RequestRefreshAll[0] = true;
    RequestRefreshAll[1] = true;
    Comm.StatusIcon = LinkStatus::Error;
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

// ---------------------------------------------------------------- commands

void RegisterCommand(CommandStateCode s, CommandHandler handler) {
    handlers().insert(s, std::move(handler));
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
    if (Device.TwinInput)
        return {QString::number(ChannelIndex)};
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
        const CommandStateCode s = Comm.CommandState;
        if (!Comm.CommandSent && isDeviceState(s))
            endCommand();
        Comm.StatusIcon = LinkStatus::Error;
        // The box is forgotten once: the views are told when it happens,
        // not on every tick that finds the link still down.
        if (!g_forgottenForNoLink) {
            g_forgottenForNoLink = true;
            emit Host().changesRaised();
        }
        paintStatusPicture();
        return;
    }
    g_forgottenForNoLink = false;
    paintStatusPicture();
}

void RunCommandStateMachine() {
    bool consumed = false;
    try {
        const CommandStateCode s = Comm.CommandState;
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
    const bool waiting = isCommandState(Comm.CommandState) && Comm.CommandSent;
    // What has not yet come of the reply will come late, if at all: it is
    // discarded, not taken for the next command's reply.
    const LateReply rest = waiting ? ReplyRest(Comm.CommandState) : LateReply{};
    // A line begun before the time-out is no part of any later reply.
    ClearReceiveBuffer();
    if (g_portLost && !waiting) {
        // The serial port was lost while no command waited: the time-out
        // only retries the reopen and stops once the port is back.
        if (App().LinkKind == LinkKindCode::Serial && !ReopenSerialPort(Host().SerialPort(), Comm.ComPort))
            return;
        g_portLost = false;
        DisarmReplyTimeout();
        if (App().LinkKind == LinkKindCode::Serial)
            raiseAfterReconnect();
        return;
    }
    Comm.ReplyReady = true;
    Comm.ReplyText = QStringLiteral("TIMEOUT\r\n");
    if (App().LinkKind == LinkKindCode::Serial)
        g_reopenDue.setRemainingTime(Comm.ReplyTimeout);
    if (App().LinkKind == LinkKindCode::Serial && ReopenSerialPort(Host().SerialPort(), Comm.ComPort) &&
        (g_portLost || ReopenMetNewDevice())) {
        if (!g_portLost) {
            // The line dropped without the port telling (the device node
            // under the path is another one now): the box is forgotten as
            // after a lost port, so that only VERSION reaches it first.
            ResetDeviceState();
            ClearDeviceRequests();
            emit Host().changesRaised();
        }
        g_portLost = false;
        raiseAfterReconnect();
    }
    ResultReset = ResetResult::TimedOut;
    ResultApplyStep = ApplyStepResult::TimedOut;
    if (rest.Expected)
        ExpectLateReply(rest);
    // A waiting command ends on the next step with its own notice.
    if (!waiting)
        emit Host().commandFinished(Comm.CommandState);
}

void HoldIdentityRequests(int ms) {
    g_identityHold.setRemainingTime(ms);
}

bool IdentityRequestsHeld() {
    return !g_identityHold.isForever() && !g_identityHold.hasExpired();
}

void RaiseFailureFollowUps(bool refreshA, bool refreshB, int failedText) {
    ++g_failures;
    g_failedState = Comm.CommandState;
    g_failedText = failedText;
    g_failureKept = false;
    if (!failurePaced()) {
        // The first failure for a reply time-out: the follow-ups at once.
        RequestVersion = true;
        RequestRefreshAll[0] = RequestRefreshAll[0] || refreshA;
        RequestRefreshAll[1] = RequestRefreshAll[1] || refreshB;
        RequestCursor = 0;
        g_followUpsDue.setRemainingTime(Comm.ReplyTimeout);
        return;
    }
    // The box failed again before a reply time-out passed since the last
    // follow-ups, which would raise the read it refuses again: these wait
    // until then (the dispatcher raises them), and so does a VERSION still
    // waiting for its slot (the refresh-all of the last turn raises one), so
    // that a turn comes once per reply time-out however fast the box fails.
    // A refresh-all still raised is served as usual: the reads of this turn
    // go on.
    g_deferredVersion = true;
    g_deferredRefresh[0] = g_deferredRefresh[0] || refreshA;
    g_deferredRefresh[1] = g_deferredRefresh[1] || refreshB;
    RequestVersion = false;
}

bool FailureFollowUpsPaced() { return failurePaced(); }

void KeepFailureShown(int failedText) {
    ++g_failures;
    g_failedState = Comm.CommandState;
    g_failedText = failedText;
    g_failureKept = true;
}

bool ReopenSerialPortPaced() {
    if (App().LinkKind != LinkKindCode::Serial || !g_reopenDue.hasExpired())
        return false;
    g_reopenDue.setRemainingTime(Comm.ReplyTimeout);
    return ReopenSerialPort(Host().SerialPort(), Comm.ComPort);
}

namespace {
// Choosing a link or a box forgets the failures of the one before.
void forgetFailures() {
    g_followUpsDue = QDeadlineTimer();
    g_deferredVersion = false;
    g_deferredRefresh = {};
    g_failedState = state::Idle;
    g_failedText = 0;
    g_failureKept = false;
    g_reopenDue = QDeadlineTimer();
    g_statusOwed = false;
}
} // namespace

void ArmReplyTimeout() {
    QTimer &t = Host().TimerReset();
    t.setInterval(Comm.ReplyTimeout);
    t.start();
    g_sentAt.start();
}

qint64 SerialLineMs(qint64 bytes) {
    // Ten bits a byte (start, eight data bits, stop) at the box's baud rate.
    const qint64 baud = kBoxLineSettings.baudRate;
    return (bytes * 10 * 1000 + baud - 1) / baud;
}

qint64 ReplyTimeoutBound() { return qint64(Comm.ReplyTimeout) + SerialLineMs(LegalReplyBytes()); }

void ReplyBytesArrived() {
    if (!isCommandState(Comm.CommandState) || !Comm.CommandSent || Comm.ReplyReady || !g_sentAt.isValid())
        return;
    QTimer &t = Host().TimerReset();
    if (!t.isActive())
        return;
    const qint64 left = ReplyTimeoutBound() - g_sentAt.elapsed();
    t.start(int(std::clamp<qint64>(left, 0, Comm.ReplyTimeout)));
}

void DisarmReplyTimeout() { Host().TimerReset().stop(); }

// Called by the serial control's PortLost (a USB adapter pulled out).
void OnSerialPortLost() {
    if (App().LinkKind != LinkKindCode::Serial || Comm.CommandState == state::Parked)
        return;
    g_portLost = true;
    // A waiting command's armed reply time-out reopens the port; otherwise
    // arm it for the retries.
    if (!Host().TimerReset().isActive())
        ArmReplyTimeout();
}

// ---------------------------------------------------------------- messages and follow-ups

void ShowMsg(const QString &text) { Host().StatusBar.SetText(QStringLiteral("Msg"), text); }
void ShowOk(int n) {
    // While a failure is in view, the reads that go on meanwhile (most of
    // them its own follow-ups) do not cover its text: the status bar keeps
    // saying which request fails until that one is answered.
    if (failureInView() && isRoutineRead(Comm.CommandState))
        return;
    ShowMsg(Txt(n) + QLatin1Char('.'));
}
void ShowFailed(int n) { ShowMsg(Txt(n) + QStringLiteral(" !!!")); }

void RaiseVersionAndRefreshAll() {
    RequestVersion = true;
    RequestRefreshAll[0] = true;
    if (HasInputB())
        RequestRefreshAll[1] = true;
    RequestCursor = 0;
}

// ---------------------------------------------------------------- parking

namespace {
void forgetPendingReply() {
    DisarmReplyTimeout();
    g_portLost = false;
    Comm.ReplyText.clear();
    Comm.ReplyReady = false;
}
} // namespace

void ParkEngine() {
    Comm.CommandState = state::Parked;
    forgetPendingReply();
}

void MakeEngineIdle() {
    Comm.CommandState = state::Idle;
    Comm.CommandSent = false;
    g_identityHold = QDeadlineTimer(QDeadlineTimer::Forever);
    forgetFailures();
    forgetPendingReply();
}

void ClearDeviceRequests() {
    RequestReset = RequestVersion = false;
    RequestGetTuner = RequestTuner = {};
    RequestGetChannel = RequestChannel = false;
    RequestGetListChannel = RequestGetListTuner = {};
    RequestServiceAdd = RequestServiceRemove = RequestServiceReset = {};
    RequestRefreshAll = {};
    g_deferredVersion = false;
    g_deferredRefresh = {};
    RequestCamModuleInfo = RequestCamModuleSupport = {};
    RequestGetNit = RequestSetNit = {};
    RequestGetCamWorkingMode = RequestSetCamWorkingMode = {};
    RequestSetMode = RequestGetMode = false;
    RequestSetFreeChannel = RequestGetFreeChannel = false;
    RequestGetListChannelAudio = RequestServiceAddAudio = {};
    RequestSetPassword = RequestVerifyPassword = false;
    RequestSetRestorePassword = RequestGetRestorePassword = false;
}

void ClearAllRequests() {
    ClearDeviceRequests();
    RequestServiceAddLcnTable = RequestServiceResetLcn = {};
    RequestServerLogin = RequestServerGetVersion = RequestServerListDevice = RequestServerSelectDevice = false;
    RequestConcentratorGetVersion = RequestConcentratorListUsbDevice = false;
    RequestConcentratorSelectUsbDevice = RequestUsbDeviceVersion = false;
    RequestConcentratorCyclePower = RequestConcentratorCycleUsbConnection = RequestConcentratorReboot = false;
}

void InitEngineOnMainWindowLoad() {
    DeviceIdentified = false;
    Comm.StatusIcon = LinkStatus::Error;
    StatusPollingHeld = true;
    Comm.CommandState = state::Parked;
    RequestCursor = 0;
    ResultReset = ResetResult::None;
    ClearAllRequests();
    for (int i = 0; i < 2; ++i) {
        ServiceIdToAdd[i].clear();
        ServiceChannel[i] = 0;
        ServiceParental[i] = 0;
        AddPending[i] = false;
    }
}

void ResetLinkGlobals() {
    const qint16 interval = Comm.TimerInterval, timeout = Comm.ReplyTimeout;
    Device = DeviceState{};
    Comm = CommLink{};
    Comm.TimerInterval = interval;
    Comm.ReplyTimeout = timeout;
    Remote = RemoteLink{};
    ClearAllRequests();
    RequestCursor = ChannelIndex = StatusToggle = 0;
    LastLockState = 0;
    ResultApplyStep = ApplyStepResult::Pending;
    ResultServiceList = ServiceListResult::Pending;
    ResultServiceAdd = ServiceAddResult::Pending;
    ResultServiceAddAudio = ServiceAddAudioResult::Pending;
    ResultReset = ResetResult::None;
    ResultVerifyPassword = ResultSetRestorePassword = PasswordResult::Pending;
    ResultRemote = RemoteResult::Pending;
    InputChanged = OutputChanged = IdsChanged = CamModeChanged = InputTreeStale = {};
    ModesChanged = PasswordChanged = HotelChanged = RestoreInfoReady = false;
    ClearReceiveBuffer();
    ServiceIdToAdd = {};
    ServiceChannel = ServicePosition = ServiceParental = {};
    ServiceDecrypt = {};
    AddPending = {};
    CamAudioService.clear();
    CamAudioMask = 0;
    LcnTable = {};
    g_portLost = false;
    g_forgottenForNoLink = false;
    g_identityHold = QDeadlineTimer(QDeadlineTimer::Forever);
    forgetFailures();
    // Tests start from a box they describe themselves.
    DeviceIdentified = true;
    StatusPollingHeld = false;
    ResetIdentityCommands();
    ResetSerialLink();
    ResetSettingsCommands();
    ResetServiceListCommands();
}

// ---------------------------------------------------------------- pauses

void BlockingPause(int ms) {
    ++g_frozen;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --g_frozen;
}

bool EngineFrozen() { return g_frozen > 0; }

} // namespace qvx
