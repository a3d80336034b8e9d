/*
 * Turns the names of a box's input and output kinds into a file extension, and builds the dialog
 * filters and proposed file names around it. The satellite and terrestrial tests go through the
 * same letter lookup as the extension, so aliases and the empty kind are treated alike everywhere.
 * Both name builders share one time stamp and take the brand from the application globals at each
 * call; nothing is kept here between calls.
 */
#include "configfile/ConfigFileKinds.h"

#include "app/Globals.h"
#include "platform/Locale.h"

#include <QRegularExpression>

namespace qvx::configfile {

namespace {
// Must list each pair fileKind can form, three inputs by four outputs; a pair left out would be
// missing from the combined filter.
const char *const kAllKinds[] = {"s2t", "s2c", "s2s", "t2t", "t2c", "t2s",
                                 "a2t", "a2c", "a2s", "s2e", "t2e", "a2e"};
}

// Matching is exact and case-sensitive. An empty kind counts as satellite and, in outputLetter, as
// DVB-T, so two empty kinds give "s2t".
char inputLetter(const QString &k) {
    if (k.isEmpty() || k == QLatin1String("SAT") || k == QLatin1String("DVB-SAT"))
        return 's';
    if (k == QLatin1String("DTT") || k == QLatin1String("DVB-DTT"))
        return 't';
    if (k == QLatin1String("ASI") || k == QLatin1String("DVB-ASI"))
        return 'a';
    return 0;
}

char outputLetter(const QString &k) {
    if (k.isEmpty() || k == QLatin1String("DVB-T"))
        return 't';
    if (k == QLatin1String("DVB-C"))
        return 'c';
    if (k == QLatin1String("DVB-S"))
        return 's';
    if (k == QLatin1String("DVB-ETH"))
        return 'e';
    return 0;
}

QString fileKind(const QString &inputKind, const QString &outputKind) {
    const char in = inputLetter(inputKind);
    const char out = outputLetter(outputKind);
    if (!in || !out)
        return QString();
    return QString(QLatin1Char(in)) + QLatin1Char('2') + QLatin1Char(out);
}

bool isSatelliteInput(const QString &k) {
    return inputLetter(k) == 's';
}
bool isTerrestrialInput(const QString &k) {
    return inputLetter(k) == 't';
}

QString kindFilter(const QString &kind) {
    return QStringLiteral("Text File (*.%1)").arg(kind);
}

QString allKindsFilter() {
    QStringList patterns;
    for (const char *k : kAllKinds)
        patterns << QStringLiteral("*.") + QLatin1String(k);
    return QStringLiteral("Text File (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString fileNameStamp(const QDateTime &when) {
    const QLocale locale = platform::systemLocale();
    // The long time without its time-zone part, as the desktop's general
    // date format writes it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Cuts each run of "t" with the blanks before it: "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    QString s = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                locale.toString(when.time(), timeFormat.trimmed());
    // "5/3/2024 14:07:09" becomes "532024_140709"; other separators, such as hyphens, stay.
    s.remove(QLatin1Char('/')).remove(QLatin1Char('.')).remove(QLatin1Char(':'));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return s;
}

QString defaultConfigName(const QString &suffix, bool hotel, const QString &kind, const QDateTime &when) {
    QString name = App().BrandName + suffix + (hotel ? QStringLiteral("_Hotel") : QString()) +
                   QStringLiteral("_Config_") + fileNameStamp(when);
    // Cleans brand and suffix too, and must run before the extension is added, or its dot would go
    // as well.
    name.remove(QLatin1Char('/')).remove(QLatin1Char('.')).remove(QLatin1Char(':'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!kind.isEmpty())
        name += QLatin1Char('.') + kind;
    return name;
}

QString defaultReportName(const QDateTime &when) {
    QString name = App().BrandName + QStringLiteral("_Report_") + fileNameStamp(when);
    name.remove(QLatin1Char('/')).remove(QLatin1Char('.')).remove(QLatin1Char(':'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QStringLiteral(".txt");
}

// Joined without a separator, so DataFolder has to end with one.
QString saveFolder() {
    return App().DataFolder + QStringLiteral("save");
}

} // namespace qvx::configfile
