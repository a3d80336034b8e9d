#include "app/Utility.h"

#include "app/Globals.h"
#include "platform/Desktop.h"
#include "platform/Locale.h"

#include <QSet>

namespace qvx {

QString FrequencyToChannelName(float frequencyMHz) {
    struct Raster {
        float first;
        int step;
        int firstChannel, lastChannel;
        char letter;
    };
    static const Raster rasters[] = {
        {177.5f, 7, 5, 12, 'C'},
        {233.5f, 7, 11, 20, 'S'},
        {306.0f, 8, 21, 41, 'S'},
        {474.0f, 8, 21, 69, 'C'},
    };
    for (const Raster &r : rasters)
        for (int k = r.firstChannel; k <= r.lastChannel; ++k)
            if (r.first + float(r.step * (k - r.firstChannel)) == frequencyMHz)
                return QLatin1Char(r.letter) + QString::number(k);
    return QString();
}

QString versionText(int major, int minor, int patch) {
    return QString::number(major) + QLatin1Char('.') + QString::number(minor).left(1) +
           QString::number(patch).left(1);
}

QString GetAppVersionText() {
    return versionText(QVX_VERSION_MAJOR, QVX_VERSION_MINOR, QVX_VERSION_PATCH);
}

QString PadLeftZeros(const QString &text, int width) {
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

void SortLongs(QList<qint32> &list) {
    if (list.size() < 2)
        return;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < list.size(); ++i)
            if (list[i + 1] < list[i]) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
    }
}

void RemoveDuplicateLongs(QList<qint32> &list) {
    QSet<qint32> seen;
    QList<qint32> kept;
    for (qint32 v : list)
        if (!seen.contains(v)) {
            seen.insert(v);
            kept.append(v);
        }
    list = kept;
}

QString CutReplyAtOk(const QString &reply) {
    const int at = reply.indexOf(QLatin1String("OK "), 0, Qt::CaseInsensitive);
    return at >= 0 ? reply.mid(at) : reply;
}

quint8 RotateByteRight(quint8 value, quint8 count) {
    for (int i = 0; i < count; ++i)
        value = quint8((value >> 1) | ((value & 1) << 7));
    return value;
}

qint32 RotateWordLeft(qint32 value, quint8 count) {
    quint32 v = quint32(value) & 0xFFFFu;
    for (int i = 0; i < count; ++i)
        v = ((v << 1) & 0xFFFFu) | ((v >> 15) & 1u);
    return qint32(v);
}

qint16 ShellExecuteWait(QString &file, const QString &, qint32, bool, bool) {
    // Only a bare file name is looked for in the data folder; an empty text and
    // anything with a scheme or a path are left as they are.
    const QString t = file.trimmed();
    if (t.isEmpty())
        return 0;
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        // A web address written without its scheme.
        file = QStringLiteral("http://") + t;
        return platform::shellOpen(file) ? 1 : 0;
    }
    if (!t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\')) && !t.contains(QLatin1Char(':')))
        file = App().DataFolder + t;
    // The desktop opens the document on its own; there is no process of ours to
    // wait for.
    return platform::shellOpen(file) ? 1 : 0;
}

float VersionNumber(const QString &text) {
    QString t = text;
    t.replace(QLatin1Char('.'), App().DecimalSeparator);
    double v = 0;
    if (!platform::parseLocaleNumber(t, App().DecimalSeparator, &v))
        return 0.0f;
    return float(v);
}

bool VersionAtLeast(const QString &versionText, float threshold) {
    return VersionNumber(versionText) >= threshold;
}

} // namespace qvx
