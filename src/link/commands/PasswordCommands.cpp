#include "link/commands/PasswordCommands.h"

#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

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
    Engine().RequestVersion = true;
    Engine().RequestGetRestorePassword = true;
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
    Engine().RequestCursor = 0;
    Records().Comm.StatusIcon = LinkStatus::Answered;
}

void judgeSignIn(const QString &reply, PasswordResult &result) {
    if (ReplyAccepted(reply)) {
        result = PasswordResult::Accepted;
        readAccessAgain();
    } else {
        result = PasswordResult::Refused;
    }
    Engine().RequestCursor = 0;
    Records().Comm.StatusIcon = LinkStatus::Answered;
}

void onGetRestorePasswordReply(QString &reply) {
    if (ParseRestorePassword(reply) == parsed::Ok) {
        Engine().PasswordChanged = true;
        Engine().RestoreInfoReady = true;
    } else {
        Engine().RequestCursor = 0;
    }
    Records().Comm.StatusIcon = LinkStatus::Answered;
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
    Engine().RequestGetFreeChannel = true;
    Records().Comm.StatusIcon = LinkStatus::Answered;
}

void onGetFreeChannelReply(QString &reply) {
    if (ParseFreeChannel(reply) != parsed::Ok) {
        freeChannelFailed();
        return;
    }
    // The channel of the last command that named one.
    const size_t ch = size_t(Engine().ChannelIndex == 1 ? 1 : 0);
    Engine().RequestGetTuner[ch] = true;
    Engine().RequestGetListTuner[ch] = true;
    Engine().RequestGetListChannel[ch] = true;
    Records().Comm.StatusIcon = LinkStatus::Answered;
}

} // namespace

qint16 ParseRestorePassword(const QString &reply) {
    return ParseSettingsReply(reply, true, [](const ReplyFields &f) {
        Records().Device.Access.FreeAccess = f.UInt8(0);
        Records().Device.Access.SeedCode = f.Text(2);
    });
}

qint16 ParseFreeChannel(const QString &reply) {
    return ParseSettingsReply(reply, true, [](const ReplyFields &f) {
        Records().Device.FreeChannels[0] = f.UInt8(0);
        Records().Device.FreeChannels[1] = f.UInt8(1);
    });
}

QString BuildSetPasswordLine() {
    QString &password = Records().Device.Access.NewAccessPassword;
    if (!SendableText(password)) {
        wipe(password);
        return RefuseUnsendable(Txt(settingstext::PasswordCaption));
    }
    // An empty password removes it: the line keeps its blank.
    return CommandLine(QStringLiteral("SETPASSWORD"), {password});
}

QString BuildVerifyPasswordLine() {
    return secretLine(QStringLiteral("VERIFYPASSWORD"), Records().Device.Access.SignInPassword,
                      Engine().ResultVerifyPassword, settingstext::PasswordCaption);
}

QString BuildSetRestorePasswordLine() {
    return secretLine(QStringLiteral("SETRESTOREPASSWORD"), Records().Device.Access.RestoreUnlockCode,
                      Engine().ResultSetRestorePassword, settingstext::ResetPasswordCaption);
}

QString BuildSetFreeChannelLine() {
    return CommandLine(QStringLiteral("SETFREECHANNEL"), {QString::number(Records().Device.FreeChannels[0]),
                                                          QString::number(Records().Device.FreeChannels[1])});
}

void RegisterPasswordCommands() {
    RegisterCommand(state::SetPassword,
                    {BuildSetPasswordLine, [] { wipe(Records().Device.Access.NewAccessPassword); }, nullptr,
                     onSetPasswordReply});
    RegisterCommand(state::VerifyPassword,
                    {BuildVerifyPasswordLine,
                     [] {
                         Engine().ResultVerifyPassword = PasswordResult::Pending;
                         wipe(Records().Device.Access.SignInPassword);
                     },
                     nullptr, [](QString &reply) { judgeSignIn(reply, Engine().ResultVerifyPassword); }});
    RegisterCommand(state::SetRestorePassword,
                    {BuildSetRestorePasswordLine,
                     [] {
                         Engine().ResultSetRestorePassword = PasswordResult::Pending;
                         wipe(Records().Device.Access.RestoreUnlockCode);
                     },
                     nullptr, [](QString &reply) { judgeSignIn(reply, Engine().ResultSetRestorePassword); }});
    RegisterCommand(state::GetRestorePassword,
                    {[] { return CommandLine(QStringLiteral("GETRESTOREPASSWORD")); }, nullptr, nullptr,
                     onGetRestorePasswordReply});
    RegisterCommand(state::SetFreeChannel,
                    {BuildSetFreeChannelLine, nullptr, nullptr, onSetFreeChannelReply});
    RegisterCommand(state::GetFreeChannel, {[] { return CommandLine(QStringLiteral("GETFREECHANNEL")); },
                                            nullptr, nullptr, onGetFreeChannelReply});
}

} // namespace qvx
