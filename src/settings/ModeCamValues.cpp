#include "settings/ModeCamValues.h"

namespace qvx {

QString ClampTimingText(const QString &text, qint32 minimum, qint32 held) {
    if (text.isEmpty())
        return QString::number(held);
    // Only digits reach the box; a pasted text that is not a whole number
    // takes back the held value as an empty one does.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return QString::number(held);
    // Compare by length first, so any number of digits is clamped.
    QString digits = text;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 9 || digits.toLongLong() > kTimingMaximum)
        return QString::number(kTimingMaximum);
    if (digits.toLongLong() < minimum)
        return QString::number(minimum);
    return text;
}

bool CamModuleShown(const CamModule &cam) {
    return cam.InfoState == kCamInfoRead && cam.ModuleState == kCamModulePresent && cam.ModuleSupported;
}

QString CamHex(qint32 value) {
    QString hex = QString::number(quint32(value), 16).toUpper();
    while (hex.size() < 4)
        hex.prepend(QLatin1Char('0'));
    return hex;
}

QString CamModuleKey(const CamModule &cam) {
    return CamHex(cam.Manufacturer) + QLatin1Char('_') + CamHex(cam.ManufacturerId) + QLatin1Char('_') +
           CamHex(cam.DeviceId) + QLatin1Char('_') + cam.ModuleName;
}

QString CaSystemIdsText(const CamModule &cam) {
    QString text;
    for (qint32 id : cam.CaSystemIds)
        text += CamHex(id) + QLatin1Char(' ');
    return text;
}

int FindKnownCamModule(const QList<KnownCamModule> &list, const QString &key) {
    for (int k = 0; k < list.size(); ++k)
        if (list[k].key == key)
            return k;
    return -1;
}

} // namespace qvx
