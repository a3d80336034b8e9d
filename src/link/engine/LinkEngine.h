// The protocol engine's state as one object: the request flags, the
// dispatcher's values, the result variables, the change flags and the
// receiver's buffer. The installed LinkHost owns it; code reaches it through
// Engine(). What only the engine's own routines use lives in its internals
// (EngineInternals.h).
#pragma once

#include "link/engine/CommandResults.h"
#include "link/engine/CommandStates.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

namespace qvx {

using ChannelFlags = std::array<bool, 2>;

struct EngineInternals;

class LinkEngine {
public:
    LinkEngine();
    ~LinkEngine();
    LinkEngine(const LinkEngine &) = delete;
    LinkEngine &operator=(const LinkEngine &) = delete;

    // ------------------------------------------------------------ request flags (true = raised)

    bool RequestReset = false;                          // slot 0
    bool RequestVersion = false;                        // slot 1
    ChannelFlags RequestGetTuner{};                     // slot 2
    ChannelFlags RequestTuner{};                        // slot 3
    bool RequestGetChannel = false;                     // slot 4
    bool RequestChannel = false;                        // slot 5
    ChannelFlags RequestGetListChannel{};               // slot 6
    ChannelFlags RequestGetListTuner{};                 // slot 7
    ChannelFlags RequestServiceAdd{};                   // slot 8
    ChannelFlags RequestServiceRemove{};                // slot 9
    ChannelFlags RequestServiceReset{};                 // slot 10
    ChannelFlags RequestRefreshAll{};                   // slot 11
    ChannelFlags RequestCamModuleInfo{};                // slot 12
    ChannelFlags RequestCamModuleSupport{};             // slot 13
    ChannelFlags RequestGetNit{};                       // slot 14
    ChannelFlags RequestSetNit{};                       // slot 15
    ChannelFlags RequestGetCamWorkingMode{};            // slot 16
    ChannelFlags RequestSetCamWorkingMode{};            // slot 17
    bool RequestSetMode = false;                        // slot 18
    bool RequestGetMode = false;                        // slot 19
    ChannelFlags RequestGetListChannelAudio{};          // slot 20
    ChannelFlags RequestServiceAddAudio{};              // slot 21
    bool RequestSetPassword = false;                    // slot 22
    bool RequestVerifyPassword = false;                 // slot 23
    bool RequestSetRestorePassword = false;             // slot 24
    bool RequestGetRestorePassword = false;             // slot 25
    bool RequestServerLogin = false;                    // slot 26
    bool RequestServerGetVersion = false;               // slot 27
    bool RequestServerListDevice = false;               // slot 28
    bool RequestServerSelectDevice = false;             // slot 29
    bool RequestConcentratorGetVersion = false;         // slot 30
    bool RequestConcentratorListUsbDevice = false;      // slot 31
    bool RequestConcentratorSelectUsbDevice = false;    // slot 32
    bool RequestUsbDeviceVersion = false;               // slot 33
    bool RequestConcentratorCyclePower = false;         // slot 34
    bool RequestConcentratorCycleUsbConnection = false; // slot 35
    bool RequestConcentratorReboot = false;             // slot 36
                                                        // slot 37: STATUS, no flag
    ChannelFlags RequestServiceAddLcnTable{};           // slot 38
    ChannelFlags RequestServiceResetLcn{};              // slot 39
    bool RequestSetFreeChannel = false;                 // slot 40
    bool RequestGetFreeChannel = false;                 // slot 41

    // ------------------------------------------------------------ engine values

    qint16 RequestCursor = 0; // the slot the dispatcher examines next, 0..41
    qint16 ChannelIndex = 0;  // channel of the command being served, 0 A, 1 B
    qint16 StatusToggle = 0;  // STATUS alternation on a two-input box
    quint8 LastLockState = 0; // last lock value of the shown input
    // The box on the link answered VERSION and was accepted. Until it has (a
    // chosen port, a failed STATUS or VERSION, a lost link forget it), the
    // dispatcher serves VERSION alone and leaves every other request of the box
    // raised: no line is built from the records of a box not identified, and a
    // box that is not accepted receives nothing but VERSION. A new engine
    // starts from a box its user describes (the main window's load clears it).
    bool DeviceIdentified = true;
    // True while STATUS is held off on the serial link: from a failed STATUS,
    // a VERSION that did not accept the box, or the main window's load, until a
    // VERSION reply accepts the box. Other commands never hold it, so a refused
    // or timed-out command does not stop the polling (and with it the watchdog).
    bool StatusPollingHeld = false;

    // ------------------------------------------------------------ result variables

    // Each holds the outcome of the command it names (CommandResults.h).
    ApplyStepResult ResultApplyStep = ApplyStepResult::Pending;
    ServiceListResult ResultServiceList = ServiceListResult::Pending;
    ServiceAddResult ResultServiceAdd = ServiceAddResult::Pending;
    ServiceAddAudioResult ResultServiceAddAudio = ServiceAddAudioResult::Pending;
    PasswordResult ResultVerifyPassword = PasswordResult::Pending;
    PasswordResult ResultSetRestorePassword = PasswordResult::Pending;
    RemoteResult ResultRemote = RemoteResult::Pending;
    ResetResult ResultReset = ResetResult::None;

    // The command whose reply set ResultRemote last (Idle: none yet). The dialog
    // compares it with the command it asked for, so that a late answer to an
    // abandoned request is never taken as the answer to the next one.
    CommandStateCode ResultRemoteCommand = state::Idle;
    // Every remote request carries its own sequence number: the asker raises
    // RemoteRequestSequence before it raises a request flag; a command answers
    // for the sequence that was current when its line went out, and the result
    // names it in ResultRemoteSequence. Only the answer to the last request
    // counts: a late answer to an earlier request of the same command (after the
    // asker gave up waiting) is not taken for the newer one.
    int RemoteRequestSequence = 0;
    int ResultRemoteSequence = 0;

    // ------------------------------------------------------------ change flags

    ChannelFlags InputChanged{};
    ChannelFlags OutputChanged{};
    ChannelFlags IdsChanged{};
    ChannelFlags CamModeChanged{};
    bool ModesChanged = false;
    bool PasswordChanged = false;
    bool HotelChanged = false;
    bool RestoreInfoReady = false;
    ChannelFlags InputTreeStale{};

    // ------------------------------------------------------------ receiver

    // Received text not yet cut into complete lines: at most the start of one
    // line (never more than kMaxReplyLineLength + 1 characters).
    QString ReceiveBuffer;
    // How long, in ms, the rest of a reply is awaited after its last line (or
    // after the time-out); negative: the reply time-out (ReplyTimeout).
    int LateReplyWait = -1;

    // What only the engine's own routines keep between steps.
    EngineInternals &internals() { return *m_internals; }

private:
    std::unique_ptr<EngineInternals> m_internals;
};

// The engine of the installed host (Host()).
LinkEngine &Engine();

} // namespace qvx
