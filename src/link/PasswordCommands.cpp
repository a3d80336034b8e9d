#include "link/PasswordCommands.h"

#include "app/TextTable.h"
#include "link/DeviceRecords.h"
#include "link/LinkHost.h"
#include "link/ProtocolEngine.h"
#include "link/ReplyIO.h"
#include "link/SettingsCommands.h"

namespace qvx {

namespace {

inline constexpr quint8 kPending = 0;
inline constexpr quint8 kAccepted = 1;
inline constexpr quint8 kRefused = 2;

// A sign-in value is sent once: it is not kept after it went out.
void wipe(QString &secret) {
    secret.clear();
}

// The box's access state may have changed: who it is and its access state
// are read again.
void readAccessAgain() {
    RequestVersion = true;
    RequestGetRestorePassword = true;
}

void onSetPasswordReply(QString &) {
    // Whatever the box answered, its access state is read back.
    readAccessAgain();
    RequestCursor = 0;
    Comm.StatusIcon = icons::Answered;
}

void judgeSignIn(const QString &reply, quint8 &result) {
    if (ReplyAccepted(reply)) {
        result = kAccepted;
        readAccessAgain();
    } else {
        result = kRefused;
    }
    RequestCursor = 0;
    Comm.StatusIcon = icons::Answered;
}

void onGetRestorePasswordReply(QString &reply) {
    if (ParseRestorePassword(reply) == parsed::Ok) {
        PasswordChanged = true;
        RestoreInfoReady = true;
    } else {
        RequestCursor = 0;
    }
    Comm.StatusIcon = icons::Answered;
}

void freeChannelFailed() {
    RequestVersion = true;
    RequestCursor = 0;
    Comm.StatusIcon = icons::ErrorOrNoLink;
}

void onSetFreeChannelReply(QString &reply) {
    if (!ReplyAccepted(reply)) {
        freeChannelFailed();
        return;
    }
    // The box needs a moment before it reports the new counts; the engine
    // holds still meanwhile (no tick, time-out or reply reaches it).
    BlockingPause(kFreeChannelPauseMs);
    RequestGetFreeChannel = true;
    Comm.StatusIcon = icons::Answered;
}

void onGetFreeChannelReply(QString &reply) {
    if (ParseFreeChannel(reply) != parsed::Ok) {
        freeChannelFailed();
        return;
    }
    // The channel of the last command that named one.
    const size_t ch = size_t(ChannelIndex == 1 ? 1 : 0);
    RequestGetTuner[ch] = true;
    RequestGetListTuner[ch] = true;
    RequestGetListChannel[ch] = true;
    Comm.StatusIcon = icons::Answered;
}

} // namespace

qint16 ParseRestorePassword(const QString &reply) {
    const ClassifiedReply c = ClassifyReply(reply);
    if (c.Class == ReplyClass::TimeOut)
        return parsed::TimeOutOrMalformed;
    if (c.Class == ReplyClass::Error)
        return parsed::ErrorReply;
    try {
        Device.Access.FreeAccess = c.Fields.UInt8(0);
        Device.Access.SeedCode = c.Fields.Text(2);
        return parsed::Ok;
    } catch (const ParseFailure &) {
        return parsed::TimeOutOrMalformed;
    }
}

qint16 ParseFreeChannel(const QString &reply) {
    const ClassifiedReply c = ClassifyReply(reply);
    if (c.Class == ReplyClass::TimeOut)
        return parsed::TimeOutOrMalformed;
    if (c.Class == ReplyClass::Error)
        return parsed::ErrorReply;
    try {
        Device.FreeChannels[0] = c.Fields.UInt8(0);
        Device.FreeChannels[1] = c.Fields.UInt8(1);
        return parsed::Ok;
    } catch (const ParseFailure &) {
        return parsed::TimeOutOrMalformed;
    }
}

QString BuildSetPasswordLine() {
    const QString &password = Device.Access.NewAccessPassword;
    if (!SendableText(password))
        return RefuseUnsendable(Txt(settingstext::PasswordCaption));
    // An empty password removes it: the line keeps its blank.
    return CommandLine(QStringLiteral("SETPASSWORD"), {password});
}

QString BuildVerifyPasswordLine() {
    const QString &password = Device.Access.SignInPassword;
    if (!SendableText(password)) {
        ResultVerifyPassword = kRefused;
        wipe(Device.Access.SignInPassword);
        return RefuseUnsendable(Txt(settingstext::PasswordCaption));
    }
    return CommandLine(QStringLiteral("VERIFYPASSWORD"), {password});
}

QString BuildSetRestorePasswordLine() {
    const QString &code = Device.Access.RestoreUnlockCode;
    if (!SendableText(code)) {
        ResultSetRestorePassword = kRefused;
        wipe(Device.Access.RestoreUnlockCode);
        return RefuseUnsendable(Txt(settingstext::ResetPasswordCaption));
    }
    return CommandLine(QStringLiteral("SETRESTOREPASSWORD"), {code});
}

QString BuildSetFreeChannelLine() {
    return CommandLine(QStringLiteral("SETFREECHANNEL"),
                       {QString::number(Device.FreeChannels[0]), QString::number(Device.FreeChannels[1])});
}

void RegisterPasswordCommands() {
    RegisterCommand(state::SetPassword, {BuildSetPasswordLine, nullptr, nullptr, onSetPasswordReply});
    RegisterCommand(state::VerifyPassword,
                    {BuildVerifyPasswordLine,
                     [] {
                         ResultVerifyPassword = kPending;
                         wipe(Device.Access.SignInPassword);
                     },
                     nullptr, [](QString &reply) { judgeSignIn(reply, ResultVerifyPassword); }});
    RegisterCommand(state::SetRestorePassword,
                    {BuildSetRestorePasswordLine,
                     [] {
                         ResultSetRestorePassword = kPending;
                         wipe(Device.Access.RestoreUnlockCode);
                     },
                     nullptr, [](QString &reply) { judgeSignIn(reply, ResultSetRestorePassword); }});
    RegisterCommand(state::GetRestorePassword,
                    {[] { return CommandLine(QStringLiteral("GETRESTOREPASSWORD")); }, nullptr, nullptr,
                     onGetRestorePasswordReply});
    RegisterCommand(state::SetFreeChannel,
                    {BuildSetFreeChannelLine, nullptr, nullptr, onSetFreeChannelReply});
    RegisterCommand(state::GetFreeChannel, {[] { return CommandLine(QStringLiteral("GETFREECHANNEL")); },
                                            nullptr, nullptr, onGetFreeChannelReply});
}

} // namespace qvx
