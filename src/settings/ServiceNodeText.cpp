// Service node keys and texts read back for the service dialogs.
#include "settings/ServiceNodeText.h"

#include "app/TextTable.h"
#include "link/DeviceRecords.h"

namespace qvx {

QString ServiceIdOfKey(const QString &key, int input) {
    QString id = key;
    id.remove(QStringLiteral("S") + QString::number(input), Qt::CaseSensitive);
    return id;
}

namespace {

// A whole number in [lo, hi], else -1.
int wholeNumber(const QString &text, int lo, int hi) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= lo && v <= hi ? v : -1;
}

} // namespace

ServiceNodeInfo ParseServiceNodeText(const QString &text, bool remultiplexer) {
    using namespace servicedialogtext;
    ServiceNodeInfo info;
    const int p = text.indexOf(QLatin1Char(']')); // -1: read from the start
    const int from = p + 1;
    const QString lcnMarker = QStringLiteral(" - ") + Txt(OnChannel) + QStringLiteral(" [");
    const int q = text.indexOf(lcnMarker, from, Qt::CaseInsensitive);
    if (q >= 0) {
        info.Name = text.mid(from, q - from).trimmed();
        const int r = text.indexOf(QLatin1Char('['), q, Qt::CaseInsensitive);
        const int s = text.indexOf(QLatin1Char(']'), r);
        if (s > r) {
            const int lcn = wholeNumber(text.mid(r + 1, s - r - 1), 0, kMaxLcn);
            if (lcn >= 0) {
                info.HasLcn = true;
                info.Lcn = lcn;
            }
        }
    } else if (remultiplexer) {
        info.Name = text.mid(from).trimmed();
    } else {
        const int dash = text.indexOf(QStringLiteral(" -"), from);
        info.Name = (dash >= 0 ? text.mid(from, dash - from) : text.mid(from)).trimmed();
    }
    info.Decrypt = text.contains(Txt(Decrypt), Qt::CaseInsensitive);
    const QString ageMarker = Txt(Parental) + QStringLiteral(" [");
    const int f = text.indexOf(ageMarker, 0, Qt::CaseInsensitive);
    if (f >= 0) {
        const int start = f + int(ageMarker.size());
        const int h = text.indexOf(QLatin1Char(']'), start);
        if (h >= 0) {
            const int age = wholeNumber(text.mid(start, h - start), kMinParentalAge, kMaxParentalAge);
            if (age >= 0) {
                info.HasAge = true;
                info.Age = age;
            }
        }
    }
    return info;
}

int AudioMaskOf(int slot, const QString &service, int fallback) {
    if (slot < 0 || slot > 1)
        return fallback;
    for (const CamAudioEntry &e : Device.Cams[size_t(slot)].AudioDecrypt)
        if (e.ServiceId == service)
            return e.Mask;
    return fallback;
}

} // namespace qvx
