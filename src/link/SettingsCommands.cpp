#include "link/SettingsCommands.h"

#include "app/TextTable.h"
#include "link/CamCommands.h"
#include "link/NitModeCommands.h"
#include "link/PasswordCommands.h"
#include "link/ProtocolEngine.h"

namespace qvx {

bool SendableText(const QString &text) {
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString RefuseUnsendable(const QString &caption) {
    ShowMsg(Txt(settingstext::InsertionError) + QStringLiteral(": ") + caption +
            QStringLiteral(" [ , CR LF ] !!!"));
    return QString();
}

void RegisterSettingsCommands() {
    RegisterCamCommands();
    RegisterNitModeCommands();
    RegisterPasswordCommands();
}

void ResetSettingsCommands() {
    ResetMatrixCorrections();
}

} // namespace qvx
