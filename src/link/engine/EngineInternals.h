// What the engine's own routines keep between steps and no other code reads:
// pacing of failures, the identity hold, the receiver's assembly, the
// remote sequence on the wire and the counters of a few commands. Part of
// LinkEngine (Engine().internals()); included only by the engine's sources
// and their tests.
#pragma once

#include "link/engine/CommandStates.h"
#include "link/engine/LinkEngine.h"
#include "link/engine/ReplyIO.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <array>

namespace qvx {

struct EngineInternals {
    // ---- dispatcher (ProtocolEngine.cpp)
    // Depth of the engine's own pauses (BlockingPause).
    int frozen = 0;
    // Set when the serial port was lost (a USB adapter pulled out) until a reopen
    // succeeds; while no command waits, TimerReset then only retries the reopen
    // (see OnReplyTimeout).
    bool portLost = false;
    // Until when the VERSION and refresh-all slots are passed over (a box that
    // answered but was not accepted).
    QDeadlineTimer identityHold;
    // The pace of a failed command's follow-ups (see RaiseFailureFollowUps):
    // until followUpsDue they are not raised but kept in deferred*.
    QDeadlineTimer followUpsDue;
    bool deferredVersion = false;
    ChannelFlags deferredRefresh{};
    int failures = 0;                           // failures so far
    CommandStateCode failedState = state::Idle; // the state of the last failed command
    int failedText = 0;                         // and its failure text (0: none)
    // When the waiting command's line went out.
    QElapsedTimer sentAt;
    bool failureKept = false; // that text stays shown although nothing is paced
    // When the serial port may be reopened again after a failure.
    QDeadlineTimer reopenDue;
    // Set while the tick finds no usable link and has forgotten the box.
    bool forgottenForNoLink = false;
    // Set when a pass begins at slot 0, cleared when the STATUS slot is
    // examined: still set at the next slot 0, the pass before was cut short (a
    // failure or a caller set the cursor back) and STATUS is polled first.
    bool statusOwed = false;

    // ---- receiver (ReplyIO.cpp)
    bool receivePending = false;
    // The rest of an overlong line is being skipped up to its CR LF.
    bool discarding = false;
    // The list reply being assembled: its announced count (-1 when the first
    // line carries none) and the listed lines appended so far.
    int listCount = -1;
    int listLines = 0;
    // The rest of a reply no command waits for any more, and until when it is
    // awaited.
    LateReply late;
    QDeadlineTimer lateUntil;

    // ---- remote commands (RemoteCommands.cpp): the sequence of the request
    // whose line is on the wire.
    int servingSequence = 0;

    // ---- VERSION (IdentityCommands.cpp): why the last VERSION reply was
    // refused, and the serial of the box identified last.
    QString rejection;
    QString lastSerial;
    bool lastSerialKnown = false;

    // ---- SETMODE's matrix corrections (NitModeCommands.cpp), and the box
    // they were counted for: another box starts afresh.
    int matrixCorrections = 0;
    QString correctedSerial;

    // ---- audio masks (ServiceEditCommands.cpp): consecutive "busy" answers
    // to SERVICEADDAUDIO per channel.
    std::array<int, 2> audioBusyAnswers{};
};

// The internals of the installed host's engine.
inline EngineInternals &Internals() {
    return Engine().internals();
}

} // namespace qvx
