// Box handling the two NIT dialogs share.
#include "settings/ui/NitDialogCommon.h"

#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "platform/Desktop.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/NitValues.h"

namespace qvx::nitbox {

void SettleIdBox(QLineEdit *box, qint32 &value) {
    const SettledNumber s = SettleNumberBox(box->text(), value, kNitIdMin, kNitIdMax);
    if (box->text() != s.text)
        box->setText(s.text);
    value = s.value;
}

bool AcceptNetworkName(const QString &name) {
    if (SendableText(name))
        return true;
    // The builder would not send it; say so here, where it can be fixed.
    platform::messageBox(platform::MsgIcon::Error,
                         QStringLiteral("NIT ") + Txt(nittext::NameCaption) +
                             QLatin1String(kRefusedCharacters),
                         Txt(passwordtext::InsertionError));
    return false;
}

} // namespace qvx::nitbox
