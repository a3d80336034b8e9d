// The protocol engine: one state machine, stepped by the main
// window's TimerSerial, that serves the request flags one at a time as
// command lines, polls STATUS between them, and reports through the status
// bar, the result variables and the change flags. The reply time-out
// watchdog is TimerReset.
//
// The commands plug in from above through RegisterCommand (the program's set
// is installed by link/remote/LinkCommands.h): a state's line builder and
// reply handler run inside the engine's command lifecycle. A state with
// nothing registered has no command: taking its slot clears the flag, and its
// first step returns the engine to idle without sending (with no command
// registered at all, the log says so once).
#pragma once

#include "link/engine/CommandResults.h"
#include "link/engine/CommandStates.h"
#include "link/engine/LinkEngine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace qvx {

// ---------------------------------------------------------------- states and slots

inline constexpr int kSlotCount = 42;
inline constexpr int kRefreshAllSlot = 11;
inline constexpr int kStatusSlot = 37;
inline constexpr int kLastSlot = 41;

enum class SlotChannels { Single, InputB, TwinCam, AlwaysB, RefreshAll, Status };

struct SlotInfo {
    int slot;
    const char *flagName;
    SlotChannels channels;
    std::optional<CommandStateCode> state; // none for the refresh-all slot
    const char *command;
    bool busyPointer;
};

// The 42 slots in the dispatcher's order.
const std::array<SlotInfo, kSlotCount> &SlotTable();
// The slot's flag(s): single flags use element 0 of the returned pair.
// Returns nullptr for the STATUS slot.
bool *SlotFlag(int slot, int channel);
// True when any element of the slot's flag is raised.
bool SlotRaised(int slot);
// The refresh-all slot as the dispatcher runs it (no state of its own): a
// raised RequestRefreshAll of input A (else B) becomes VERSION and the reads
// of that input's values.
void RunRefreshAllSlot();

// ---------------------------------------------------------------- commands

// A command of a state. BuildLine gives the line with CR LF; AfterSend runs
// once the line went out (arguments consumed, ResultReset := Sent ...);
// WhileWaiting on every waiting step before the reply is looked at; OnReply
// with ReplyText when the reply is consumed: it parses, updates StatusIcon,
// the "Msg" panel, records, result variables and follow-up requests. A
// throw from any of them takes the engine's error path. A BuildLine that
// returns an empty line refuses the command (a value that must not go onto
// the wire): nothing is sent, the engine returns to idle, and the builder
// itself reports why and sets the command's result variable.
struct CommandHandler {
    std::function<QString()> BuildLine;
    std::function<void()> AfterSend;
    std::function<void()> WhileWaiting;
    std::function<void(QString &reply)> OnReply;
};

void RegisterCommand(CommandStateCode state, CommandHandler handler);
void UnregisterCommand(CommandStateCode state);
bool IsCommandBuilt(CommandStateCode state);

// The command line: word, one blank and the arguments joined by ", ", CR LF.
QString CommandLine(const QString &word, const QStringList &arguments = {});
// The per-channel index argument: {ChannelIndex} on a box with input B
// (TwinInput), none otherwise.
QStringList ChannelArgument();

// ---------------------------------------------------------------- the engine's routines

// TimerSerial's tick: one engine step when a link is usable, else the box is
// forgotten; then the "Status" picture.
void RunProtocolTick();
// One engine step (its only caller is RunProtocolTick).
void RunCommandStateMachine();
// TimerReset's tick.
void OnReplyTimeout();
// The serial control's PortLost (a USB-serial adapter pulled out while open):
// the port counts as closed (no usable link, the box is forgotten by the
// tick); when no command waits for a reply, TimerReset is armed so that its
// ticks retry the reopen until the adapter is back (a waiting command's own
// time-out does that already).
void OnSerialPortLost();

// A box that answers VERSION but is not accepted (another maker's identity,
// versions out of range, a reply that cannot be read) is asked again only
// after `milliseconds`: until then the dispatcher passes over the VERSION and
// refresh-all slots without taking them (their flags stay raised). Choosing
// a link (MakeEngineIdle) ends the hold.
void HoldIdentityRequests(int milliseconds);
bool IdentityRequestsHeld();

// The failure path of a command (a refusal, a time-out, a reply that cannot
// be read) after it showed `failedText` (0: none): VERSION, the refresh-all
// of input A and/or B, from the top of the dispatcher (RequestCursor 0). The
// first failure for a reply time-out raises them at once; a box that fails
// again sooner (a read it refuses every time, asked again by those
// follow-ups) has them deferred until a reply time-out after the last ones
// were raised, so they come at most once per reply time-out while STATUS
// goes on; a VERSION still raised then waits with them.
// While they are paced (deferred, or raised less than a reply time-out ago)
// and the command was not answered since, each STATUS slot shows
// `failedText` again in the status bar, and the engine's own reads
// meanwhile leave it there.
void RaiseFailureFollowUps(bool refreshA, bool refreshB, int failedText);
// True while a failure's follow-ups are paced (raised less than a reply
// time-out ago, or deferred): a failure now would not raise them again.
bool FailureFollowUpsPaced();
// A failed command whose failure raises no follow-ups but must stay in
// view (a list that could not be read): each STATUS slot shows `failedText`
// again until that command is answered.
void KeepFailureShown(int failedText);
// Reopens the serial port after a failure, at most once per reply time-out
// (the reply time-out's own reopen counts): false when it was not due or
// did not open.
bool ReopenSerialPortPaced();

// Arms / disarms the reply time-out (TimerReset with ReplyTimeout).
void ArmReplyTimeout();
void DisarmReplyTimeout();

// Bytes of the waiting command's reply arrived (the receiver calls it). A
// reply whose bytes keep coming is not timed out: the time-out then counts
// from the last byte, but never runs past the send by more than ReplyTimeout
// and the time the most text the reply can legally hold (LegalReplyBytes:
// for a list, by the count it announced) takes on the serial line.
void ReplyBytesArrived();
// The time `bytes` take on the serial line at 57600 baud, 8N1, in ms.
qint64 SerialLineMs(qint64 bytes);
// The latest a reply to the command sent last may end, in ms after its send.
qint64 ReplyTimeoutBound();

// Writes the "Msg" panel: text n of the current language followed by ".",
// " !!!" or " ...".
void ShowMsg(const QString &text);
void ShowOk(int textNumber);
void ShowFailed(int textNumber);
// The usual failure follow-ups: RequestVersion, RequestRefreshAll A (and B
// when the box has input B), RequestCursor := 0.
void RaiseVersionAndRefreshAll();

// Parks the engine (CommandState 99) or makes it idle (0, CommandSent
// False), as the main window's link menus do. Both also disarm the reply
// time-out and empty ReplyText / ReplyReady, so that a reply or time-out of
// an abandoned command is never taken by the next one.
void ParkEngine();
void MakeEngineIdle();

// The main window's load handler (InitMainWindow) as far as the
// engine relies on it: StatusIcon Error, parked, RequestCursor 0, ResultReset None,
// every request flag cleared, the service-add arguments emptied.
void InitEngineOnMainWindowLoad();

// Clears every request flag (both elements).
void ClearAllRequests();
// Clears the device request flags that the tick clears without a link (all
// but the two LCN-table flags and the eleven remote flags).
void ClearDeviceRequests();

// The engine's own pauses block the engine: while one runs (the 200 ms of
// a probe, the 50 ms of a reopen) ticks, time-outs and receive events of the
// engine are held back. Pause runs a local event loop (user input excluded).
void BlockingPause(int milliseconds);
bool EngineFrozen();

// The fixed text of the engine's error path.
inline constexpr const char *kHardwareDisconnected = "ERROR !!! Hardware disconnected.";

} // namespace qvx
