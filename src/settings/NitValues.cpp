/*
 * Supplies preset rows and default names for the NIT settings and turns typed or reported digit
 * strings into numbers within range. Both conversions accept plain ASCII digits of any length and
 * avoid overflow by working on the text before they convert.
 */
#include "settings/NitValues.h"

#include "app/Utility.h"
#include "settings/NitPasswordNumbers.h"

namespace qvx {

// Built on the first call and shared by reference afterwards.
const std::array<NitPreset, kNitPresetCount> &NitPresets() {
    static const std::array<NitPreset, kNitPresetCount> rows = {{
        {QStringLiteral("Italy"), 0x217C, 0x3001, 0x28},
        {QStringLiteral("France"), 0x20FA, 0x20FA, 0x28},
        {QStringLiteral("Germany"), 0x2114, 0x3001, 0x28},
        {QStringLiteral("UK"), 0x233A, 0x3002, 0x233A},
        {QStringLiteral("Australia"), 0x2024, 0x2024, 0x233A},
        {QStringLiteral("Fransat"), 0x2032, 0x2032, 0x28},
        {QStringLiteral("Custom"), -1, -1, -1},
    }};
    return rows;
}

QString DefaultNetworkName(int channel) {
    // Channel 1 is B; any other number counts as A.
    return QStringLiteral("Devizorevoride") +
           (channel == 1 ? QStringLiteral(" - Ch. B") : QStringLiteral(" - Ch. A"));
}

namespace {

bool allDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    // Compares with ASCII digits only, since the callers subtract '0' or compare as text.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<qint32> TransportIdFromSerial(const QString &serial, int channel) {
    const QString s = serial.trimmed();
    if (!allDigits(s))
        return std::nullopt;
    // Long serials: only the remainder matters, so reduce digit by digit.
    qint64 remainder = 0;
    // Taking the remainder at each step keeps the number small: "100000" ends at 1699, as 100000 %
    // 32767 does.
    for (const QChar c : s)
        remainder = (remainder * 10 + (c.unicode() - '0')) % kSerialModulus;
    return RotateWordLeft(qint32(remainder), quint8(channel == 1 ? 1 : 0));
}

SettledNumber SettleNumberBox(const QString &typed, qint32 held, qint32 min, qint32 max) {
    if (!allDigits(typed))
        return {held, QString::number(held)};
    // Any number of digits: compare without converting first.
    QString digits = typed;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    const QString maxText = QString::number(max);
    // Without leading zeros a longer text is the larger number, and texts of equal length compare
    // like numbers.
    const bool above =
        digits.size() > maxText.size() || (digits.size() == maxText.size() && digits > maxText);
    if (above)
        return {max, maxText};
    // Cannot overflow, as the text is no greater than max here.
    const qint32 value = digits.toInt();
    if (value < min)
        return {min, QString::number(min)};
    // Returns the text as typed, so "0099" gives 99 but keeps its zeros.
    return {value, typed};
}

} // namespace qvx
