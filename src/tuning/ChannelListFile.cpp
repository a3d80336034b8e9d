// Reading the satellite and terrestrial list files and the number rules of
// the tuning dialogs' text boxes.
#include "tuning/ChannelListFile.h"

#include "app/FileAccess.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "platform/Locale.h"
#include "tuning/TuningCodes.h"

#include <cmath>
#include <limits>

namespace qvx {

using namespace tuning;

namespace {

const QChar kComma(QLatin1Char(','));
const QString kDash = QStringLiteral("-");

// The placeholder of a missing line holds no field that counts.
bool isPlaceholder(const QString &line) {
    return line.isEmpty() || line == QLatin1String(kEmptyLine);
}

// A number written with "." in a file, read with the locale's separator.
bool fileNumber(const QString &text, const QString &separator, double *out) {
    QString t = text;
    t.replace(QLatin1Char('.'), separator);
    return platform::parseLocaleNumber(t, separator, out);
}

} // namespace

ChannelList ReadListKeys(const QString &file) {
    ChannelList keys = GetIniKeys(file, QLatin1String(kListSection));
    if (!keys.isEmpty())
        keys << QString();
    return keys;
}

QString ReadListName(const QString &file, const QString &key, const QString &def) {
    return GetIniString(file, QLatin1String(kListSection), key, def);
}

ChannelList ReadSectionLines(const QString &file, const QString &key) {
    qint16 n = 0;
    const QString count = GetIniString(file, key, QLatin1String(kCountKey), QStringLiteral("0"));
    if (!platform::toInt16(count, QStringLiteral("."), &n) || n < 0)
        n = 0;
    ChannelList lines;
    lines.reserve(n + 1);
    for (int i = 1; i <= n; ++i) {
        const QString line = GetIniString(file, key, QString::number(i), QString());
        lines << (line.isEmpty() ? QString::fromLatin1(kEmptyLine) : line);
    }
    lines << QString();
    return lines;
}

int ListLineCount(const ChannelList &list) {
    return list.isEmpty() ? 0 : int(list.size()) - 1;
}

ListRows FirstStartRows(const QString &transponderFile, const QString &terrestrialFile) {
    ListRows rows;
    const ChannelList satellites = ReadListKeys(transponderFile);
    const int s = satellites.indexOf(QLatin1String(kPreselectedSatellite));
    if (s >= 0 && s < ListLineCount(satellites) && !ReadListName(transponderFile, satellites[s]).isEmpty()) {
        rows.Satellite = qint16(s);
        if (rows.Transponder >= ListLineCount(ReadSectionLines(transponderFile, satellites[s])))
            rows.Transponder = 0;
    }
    const ChannelList regions = ReadListKeys(terrestrialFile);
    const int r = regions.indexOf(QLatin1String(kPreselectedRegion));
    if (r >= 0 && r < ListLineCount(regions) && !ReadListName(terrestrialFile, regions[r]).isEmpty()) {
        rows.Region = qint16(r);
        const ChannelList lines = ReadSectionLines(terrestrialFile, regions[r]);
        for (int i = 0; i < ListLineCount(lines); ++i)
            if (lines[i].section(kComma, 0, 0) == QLatin1String(kFirstStartChannel)) {
                rows.Channel = qint16(i);
                break;
            }
    }
    return rows;
}

QString OrbitText(const QString &key, const QString &separator) {
    double v = 0;
    if (key.size() < 4 || !fileNumber(key.left(3) + QLatin1Char('.') + key.mid(3, 1), separator, &v))
        return key;
    const QString pattern = QStringLiteral("##0.0");
    // Up to and including 180.0 degrees the position counts as east.
    if (v <= 180.0)
        return FormatNumber(v, pattern, NumberStyle::Fixed) + QStringLiteral("° E");
    return FormatNumber(360.0 - v, pattern, NumberStyle::Fixed) + QStringLiteral("° W");
}

QStringList SatelliteRowCells(const QString &file, const QString &key, const QString &separator) {
    const QString name = ReadListName(file, key);
    if (name.isEmpty())
        return {kDash, Txt(kTextNone)};
    return {OrbitText(key, separator), name};
}

QStringList RegionRowCells(const QString &file, const QString &key) {
    const QString name = ReadListName(file, key);
    if (name.isEmpty())
        return {kDash, Txt(kTextNone)};
    return {key, name};
}

QStringList MuxRowCells(const QString &line) {
    if (isPlaceholder(line))
        return {QString(), QString(), QString()};
    const QStringList f = line.split(kComma);
    return {f.value(0), f.value(1), f.value(2)};
}

QString BandTextOfCode(const QString &code) {
    if (code == QLatin1String("0"))
        return QStringLiteral("6 MHz");
    if (code == QLatin1String("1"))
        return QStringLiteral("7 MHz");
    if (code == QLatin1String("2"))
        return QStringLiteral("8 MHz");
    return QString::fromLatin1(kNotGiven);
}

QStringList ChannelRowCells(const QString &line, const QString &separator) {
    if (isPlaceholder(line))
        return {QString(), QString(), QString()};
    const QStringList f = line.split(kComma);
    double mhz = 0;
    // A frequency that is not a number is shown as the file writes it.
    const QString frequency = fileNumber(f.value(1), separator, &mhz)
                                  ? FormatNumber(mhz, QLatin1String(kFrequencyPattern), NumberStyle::Fixed)
                                  : f.value(1);
    return {f.value(0), frequency, BandTextOfCode(f.value(4))};
}

int FindMuxLine(const ChannelList &lines, qint32 mhz) {
    const int n = ListLineCount(lines);
    for (int i = 0; i < n; ++i) {
        if (isPlaceholder(lines[i]))
            continue;
        qint32 v = 0;
        if (platform::toInt32(lines[i].section(kComma, 0, 0), QStringLiteral("."), &v) && v == mhz)
            return i;
    }
    return -1;
}

int FindChannelLine(const ChannelList &lines, float mhz, const QString &separator) {
    const int n = ListLineCount(lines);
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (!isPlaceholder(lines[i]) && fileNumber(lines[i].section(kComma, 1, 1), separator, &v) &&
            float(v) == mhz)
            return i;
    }
    return -1;
}

QString ChannelNameAt(const ChannelList &lines, float mhz, const QString &separator) {
    const int i = FindChannelLine(lines, mhz, separator);
    return i < 0 ? QString() : lines[i].section(kComma, 0, 0);
}

QChar FilterBoxKey(BoxKind kind, QChar key, const QString &text, const QString &separator) {
    const QChar k = key.toUpper();
    if (k == QChar(8))
        return k;
    const bool digit = k >= QLatin1Char('0') && k <= QLatin1Char('9');
    switch (kind) {
    case BoxKind::Whole:
        return digit ? k : QChar();
    case BoxKind::Hex:
        return digit || (k >= QLatin1Char('A') && k <= QLatin1Char('F')) ? k : QChar();
    case BoxKind::Decimal: {
        const QChar sep = separator.isEmpty() ? QLatin1Char('.') : separator.at(0);
        // One separator per box, whatever part of the text is selected.
        if (k == sep || k == QLatin1Char('.'))
            return text.contains(sep) ? QChar() : sep;
        return digit ? k : QChar();
    }
    }
    return QChar();
}

double BoxNumber(const QString &text, const QString &separator) {
    double v = 0;
    if (!platform::parseLocaleNumber(text, separator, &v) || !std::isfinite(v))
        return 0;
    return v;
}

qint64 BoxWhole(const QString &text, const QString &separator) {
    const double v = platform::roundHalfEven(BoxNumber(text, separator));
    return qint64(
        qBound(double(std::numeric_limits<qint32>::min()), v, double(std::numeric_limits<qint32>::max())));
}

} // namespace qvx
