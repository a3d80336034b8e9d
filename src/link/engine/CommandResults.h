// The codes the engine's commands leave in the result variables
// (ProtocolEngine.h) for the dialogs and sequences that raised the request.
// Each variable is set to its Pending (None) value by the asker before it
// raises the request; the command's reply handler, its refusal or the reply
// time-out sets the outcome. The numbers are the variables' historic values.
#pragma once

#include <QtGlobal>

namespace qvx {

// ResultApplyStep: a write of tuner, channel, NIT, mode, CAM or LCN table.
enum class ApplyStepResult : qint32 {
    Pending = 0,
    Done = 1,
    Failed = 2,
    TimedOut = 3,  // set by the reply time-out
    ResetBusy = 4, // SERVICERESET refused with code 64
};

// ResultServiceList: GETLISTTUNER.
enum class ServiceListResult : qint32 {
    Pending = 0,
    Read = 1,
    Failed = 2,
    NoTransponder = 3,
    Waiting = 4, // the box has no list yet
    Downloading = 5,
};

// ResultServiceAdd: SERVICEADD.
enum class ServiceAddResult : qint32 {
    Pending = 0,
    Added = 1,
    Failed = 2,
    AlreadyThere = 3, // the service is on the output already
};

// ResultServiceAddAudio: SERVICEADDAUDIO.
enum class ServiceAddAudioResult : qint32 {
    Pending = 0,
    Done = 1,
    Failed = 2,
};

// ResultVerifyPassword and ResultSetRestorePassword.
enum class PasswordResult : quint8 {
    Pending = 0,
    Accepted = 1,
    Refused = 2,
};

// ResultRemote: the remote server and concentrator commands. A parsed
// command that timed out leaves Pending.
enum class RemoteResult : quint8 {
    Pending = 0,
    Done = 1,
    Failed = 2,
};

// ResultReset: RESET.
enum class ResetResult : qint32 {
    None = 0,
    Sent = 1,
    Waiting = 2,
    Accepted = 3,
    Failed = 4,
    TimedOut = 5,
};

} // namespace qvx
