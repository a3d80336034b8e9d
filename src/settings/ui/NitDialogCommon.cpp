// Box handling the two NIT dialogs share.
#include "settings/ui/NitDialogCommon.h"

#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "platform/Desktop.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/NitValues.h"

namespace qvx::nitbox {

namespace {
// The text a box was last filled with, and the value it stands for.
constexpr char kShownText[] = "nitShownText";
constexpr char kShownValue[] = "nitShownValue";

bool untouched(const QLineEdit *box) {
    const QVariant shown = box->property(kShownText);
    return shown.isValid() && box->text() == shown.toString();
}
} // namespace

void ShowHeld(QLineEdit *box, qint32 value) {
    box->setText(QString::number(value));
    box->setProperty(kShownText, box->text());
    box->setProperty(kShownValue, value);
}

void ShowHeldName(QLineEdit *box, const QString &name) {
    box->setText(name);
    // What the box holds after its filter and length limit.
    box->setProperty(kShownText, box->text());
    box->setProperty(kShownValue, name);
}

QString TakeName(const QLineEdit *box) {
    if (untouched(box))
        return box->property(kShownValue).toString();
    return box->text().trimmed();
}

void SettleIdBox(QLineEdit *box, qint32 &value) {
    // Only what the user changed is brought into range: a box still showing
    // what it was filled with stands for that value, as the box reported it.
    if (untouched(box)) {
        value = box->property(kShownValue).toInt();
        return;
    }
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
