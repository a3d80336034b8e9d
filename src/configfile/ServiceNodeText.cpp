#include "configfile/ServiceNodeText.h"

#include "app/TextTable.h"
#include "configfile/ConfigFileConstants.h"
#include "link/ServiceTree.h"

namespace qvx::configfile {

namespace {

// The number between `from` and the next "]": 0 when no "]" follows;
// `ok` false when the text there is not a number.
qint32 bracketNumber(const QString &t, qsizetype from, bool *ok) {
    const qsizetype close = t.indexOf(QLatin1Char(']'), from);
    if (close < 0)
        return 0;
    const QString digits = t.mid(from, close - from).trimmed();
    bool good = false;
    const qint32 v = digits.toInt(&good);
    if (!good)
        *ok = false;
    return good ? v : 0;
}

} // namespace

ServiceNodeFields ParseServiceNodeText(const QString &t, const QString &camKind, const QString &language) {
    ServiceNodeFields f;
    const QString open = QStringLiteral(" [");

    const QString lcnMarker = GetLangText(language, text::OnChannel) + open;
    const qsizetype lcnAt = t.indexOf(lcnMarker, 0, Qt::CaseSensitive);
    if (lcnAt >= 0)
        f.Lcn = bracketNumber(t, lcnAt + lcnMarker.size(), &f.Valid);

    const qsizetype nameAt = t.indexOf(QLatin1String("] "));
    if (nameAt < 0) {
        f.Name = QStringLiteral("N.D.");
    } else {
        const qsizetype start = nameAt + 2;
        const qsizetype end = t.indexOf(QLatin1String(" - "), start);
        f.Name = end < 0 ? t.mid(start) : t.mid(start, end - start);
    }

    if (camKind != QLatin1String("FREE"))
        f.Decrypt = t.contains(GetLangText(language, text::Decrypt), Qt::CaseInsensitive);

    const QString parental = GetLangText(language, text::Parental);
    if (t.contains(parental, Qt::CaseInsensitive)) {
        const QString ageMarker = parental + open;
        const qsizetype ageAt = t.indexOf(ageMarker, 0, Qt::CaseInsensitive);
        if (ageAt >= 0)
            f.Age = bracketNumber(t, ageAt + ageMarker.size(), &f.Valid);
    }
    return f;
}

QString ServiceIdOfKey(const QString &key, bool hotel) {
    return (hotel ? GetServiceKeyPart(key) : key).mid(2);
}

} // namespace qvx::configfile
