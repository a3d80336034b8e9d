// Reading routed services back out of the output tree node texts.
#include "link/commands/ServiceNodeText.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ServiceTree.h"

namespace qvx {

namespace {

const QString kOpen = QStringLiteral(" [");

// The bracketed number that starts at `from` and runs to the next "]".
// `present` is false when no "]" follows or the text there is not a number;
// `valid` turns false only in the latter case.
qint32 bracketNumber(const QString &t, qsizetype from, bool *present, bool *valid) {
    *present = false;
    const qsizetype close = t.indexOf(QLatin1Char(']'), from);
    if (close < 0)
        return 0;
    bool ok = false;
    const qint32 v = t.mid(from, close - from).trimmed().toInt(&ok);
    if (!ok) {
        *valid = false;
        return 0;
    }
    *present = true;
    return v;
}

} // namespace

ServiceNodeFields ParseServiceNodeText(const QString &t, const ServiceNodeReading &reading) {
    ServiceNodeFields f;
    const qsizetype from = t.indexOf(QLatin1Char(']')) + 1; // 0: read from the start

    const QString lcnMarker =
        QStringLiteral(" - ") + GetLangText(reading.Language, servicetext::OnChannel) + kOpen;
    const qsizetype lcnAt = t.indexOf(lcnMarker, from, Qt::CaseInsensitive);
    if (lcnAt >= 0) {
        f.Lcn = bracketNumber(t, lcnAt + lcnMarker.size(), &f.HasLcn, &f.Valid);
        if (reading.CheckRanges && f.HasLcn && (f.Lcn < 0 || f.Lcn > kMaxLcn)) {
            f.HasLcn = false;
            f.Lcn = 0;
        }
    }

    switch (reading.NameEnd) {
    case ServiceNameEnd::NextDash: {
        const qsizetype nameAt = t.indexOf(QLatin1String("] "));
        if (nameAt < 0) {
            f.Name = QStringLiteral("N.D.");
        } else {
            const qsizetype start = nameAt + 2;
            const qsizetype end = t.indexOf(QLatin1String(" - "), start);
            f.Name = end < 0 ? t.mid(start) : t.mid(start, end - start);
        }
        break;
    }
    case ServiceNameEnd::LcnMarkerOrDash:
    case ServiceNameEnd::LcnMarkerOrEnd: {
        qsizetype end = lcnAt;
        if (end < 0 && reading.NameEnd == ServiceNameEnd::LcnMarkerOrDash)
            end = t.indexOf(QLatin1String(" -"), from);
        f.Name = (end < 0 ? t.mid(from) : t.mid(from, end - from)).trimmed();
        break;
    }
    }

    if (!reading.FreeCam)
        f.Decrypt = t.contains(GetLangText(reading.Language, servicetext::Decrypt), Qt::CaseInsensitive);

    const QString ageMarker = GetLangText(reading.Language, servicetext::Parental) + kOpen;
    const qsizetype ageAt = t.indexOf(ageMarker, 0, Qt::CaseInsensitive);
    if (ageAt >= 0) {
        f.Age = bracketNumber(t, ageAt + ageMarker.size(), &f.HasAge, &f.Valid);
        if (reading.CheckRanges && f.HasAge && (f.Age < kMinParentalAge || f.Age > kMaxParentalAge)) {
            f.HasAge = false;
            f.Age = 0;
        }
    }
    return f;
}

ServiceNodeReading FileNodeReading() {
    return {App().LanguageCode, ServiceNameEnd::NextDash, Records().Device.CamKind == QLatin1String("FREE"),
            false};
}

ServiceNodeReading DialogNodeReading(bool remultiplexer) {
    return {App().LanguageCode,
            remultiplexer ? ServiceNameEnd::LcnMarkerOrEnd : ServiceNameEnd::LcnMarkerOrDash, false, true};
}

QString ServiceIdOfKey(const QString &key, bool hotel) {
    return (hotel ? GetServiceKeyPart(key) : key).mid(2);
}

QString ServiceIdOfInputKey(const QString &key, int input) {
    return key.startsWith(QStringLiteral("S") + QString::number(input), Qt::CaseSensitive)
               ? ServiceIdOfKey(key, false)
               : key;
}

} // namespace qvx
