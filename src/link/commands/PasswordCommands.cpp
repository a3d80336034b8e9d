#include "link/commands/PasswordCommands.h"

#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "mainwin/IconIndex.h"

#include <algorithm>

namespace qvx {

namespace {

// A secret is sent once: it is not kept after it went out. A text this
// string alone holds is overwritten in place first; a shared one is only
// let go (writing to it would detach and overwrite a fresh copy).
void wipe(QString &secret) {
    if (secret.isDetached())
        std::fill(secret.data(), secret.data() + secret.size(), QLatin1Char(' '));
    secret.clear();
}

// The box's access state may have changed: who it is and its access state
// are read again.
void readAccessAgain() {
    RequestVersion = true;
    RequestGetRestorePassword = true;
}

// The line of a command that carries a sign-in value. A value that cannot go
// onto the wire is refused at once: `result` says so and the value is wiped,
// as it would have been once sent.
QString secretLine(const QString &word, QString &secret, PasswordResult &result, int captionText) {
    if (!SendableText(secret)) {
        result = PasswordResult::Refused;
        wipe(secret);
        return RefuseUnsendable(Txt(captionText));
    }
    return CommandLine(word, {secret});
}

void onSetPasswordReply(QString &) {
    // Whatever the box answered, its access state is read back.
    readAccessAgain();
    RequestCursor = 0;
    Comm.StatusIcon = kIconAnswered;
}

void judgeSignIn(const QString &reply, PasswordResult &result) {
    if (ReplyAccepted(reply)) {
        result = PasswordResult::Accepted;
        readAccessAgain();
    } else {
        result = PasswordResult::Refused;
    }
    RequestCursor = 0;
    Comm.StatusIcon = kIconAnswered;
}

void onGetRestorePasswordReply(QString &reply) {
    if (ParseRestorePassword(reply) == parsed::Ok) {
        PasswordChanged = true;
        RestoreInfoReady = true;
    } else {
        RequestCursor = 0;
    }
    Comm.StatusIcon = kIconAnswered;
}

void freeChannelFailed() {
    SettingsCommandFailed(kNoChannel, kNoText);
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
    Comm.StatusIcon = kIconAnswered;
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
    Comm.StatusIcon = kIconAnswered;
}

} // namespace

qint16 ParseRestorePassword(const QString &reply) {
    return ParseSettingsReply(reply, true, [](const ReplyFields &f) {
        Device.Access.FreeAccess = f.UInt8(0);
        Device.Access.SeedCode = f.Text(2);
    });
}

qint16 ParseFreeChannel(const QString &reply) {
    return ParseSettingsReply(reply, true, [](const ReplyFields &f) {
        Device.FreeChannels[0] = f.UInt8(0);
        Device.FreeChannels[1] = f.UInt8(1);
    });
}

QString BuildSetPasswordLine() {
    QString &password = Device.Access.NewAccessPassword;
    if (!SendableText(password)) {
        wipe(password);
        return RefuseUnsendable(Txt(settingstext::PasswordCaption));
    }
    // An empty password removes it: the line keeps its blank.
    return CommandLine(QStringLiteral("SETPASSWORD"), {password});
}

QString BuildVerifyPasswordLine() {
    return secretLine(QStringLiteral("VERIFYPASSWORD"), Device.Access.SignInPassword, ResultVerifyPassword,
                      settingstext::PasswordCaption);
}

QString BuildSetRestorePasswordLine() {
    return secretLine(QStringLiteral("SETRESTOREPASSWORD"), Device.Access.RestoreUnlockCode,
                      ResultSetRestorePassword, settingstext::ResetPasswordCaption);
}

QString BuildSetFreeChannelLine() {
    return CommandLine(QStringLiteral("SETFREECHANNEL"),
                       {QString::number(Device.FreeChannels[0]), QString::number(Device.FreeChannels[1])});
}

void RegisterPasswordCommands() {
    RegisterCommand(state::SetPassword, {BuildSetPasswordLine, [] { wipe(Device.Access.NewAccessPassword); },
                                         nullptr, onSetPasswordReply});
    RegisterCommand(state::VerifyPassword,
                    {BuildVerifyPasswordLine,
                     [] {
                         ResultVerifyPassword = PasswordResult::Pending;
                         wipe(Device.Access.SignInPassword);
                     },
                     nullptr, [](QString &reply) { judgeSignIn(reply, ResultVerifyPassword); }});
    RegisterCommand(state::SetRestorePassword,
                    {BuildSetRestorePasswordLine,
                     [] {
                         ResultSetRestorePassword = PasswordResult::Pending;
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
