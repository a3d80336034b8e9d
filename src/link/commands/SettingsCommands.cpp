#include "link/commands/SettingsCommands.h"

#include "app/TextTable.h"
#include "link/commands/CamCommands.h"
#include "link/commands/NitModeCommands.h"
#include "link/commands/PasswordCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

namespace qvx {

bool SendableText(const QString &text) {
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString RefuseUnsendable(const QString &caption) {
    ShowMsg(Txt(settingstext::InsertionError) + QStringLiteral(": ") + caption +
            QLatin1String(kRefusedCharacters));
    return QString();
}

qint16 ParseSettingsReply(const QString &reply, bool targetExists,
                          const std::function<void(const ReplyFields &)> &store) {
    const ClassifiedReply c = ClassifyReply(reply);
    if (c.Class == ReplyClass::TimeOut)
        return parsed::TimeOutOrMalformed;
    if (c.Class == ReplyClass::Error)
        return parsed::ErrorReply;
    if (!targetExists)
        return parsed::TimeOutOrMalformed;
    // The records change only when the whole reply was read: a field that
    // fails puts back what the fields before it stored.
    const DeviceState before = Records().Device;
    try {
        store(c.Fields);
        return parsed::Ok;
    } catch (const ParseFailure &) {
        Records().Device = before;
        return parsed::TimeOutOrMalformed;
    }
}

void SettingsCommandFailed(int channel, int textNumber) {
    Records().Comm.StatusIcon = LinkStatus::Error;
    if (textNumber != kNoText)
        ShowFailed(textNumber);
    RaiseFailureFollowUps(channel != kNoChannel && channel != 1, channel == 1, textNumber);
}

void RegisterSettingsCommands() {
    RegisterCamCommands();
    RegisterNitModeCommands();
    RegisterPasswordCommands();
}

} // namespace qvx
