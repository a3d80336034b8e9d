#include "platform/Locale.h"

#include <QHash>
#include <cmath>
#include <cstdlib>

namespace qvx::platform {

namespace {

struct Abbrev {
    const char *name; // language_TERRITORY, or a bare language for its default
    const char *code;
};

// The Windows LOCALE_SABBREVLANGNAME values for the locales an installer is
// likely to run; the bare language rows are the fallbacks for other territories.
// clang-format off
const Abbrev kAbbrevs[] = {
    {"en_US", "enu"}, {"en_GB", "eng"}, {"en_AU", "ena"}, {"en_CA", "enc"}, {"en_NZ", "enz"},
    {"en_IE", "eni"}, {"en_ZA", "enb"}, {"en", "enu"},
    {"it", "ita"}, // every Italian locale
    {"es", "esp"}, // every Spanish locale
    {"fr_FR", "fra"}, {"fr_BE", "frb"}, {"fr_CA", "frc"}, {"fr_CH", "frs"}, {"fr_LU", "frl"},
    {"fr", "fra"},
    {"de_DE", "deu"}, {"de_AT", "dea"}, {"de_CH", "des"}, {"de_LU", "del"}, {"de_LI", "dec"},
    {"de", "deu"},
    {"pt_BR", "ptb"}, {"pt_PT", "ptg"}, {"pt", "ptg"},
    {"nl_NL", "nld"}, {"nl_BE", "nlb"}, {"nl", "nld"},
    {"sv", "sve"}, {"da", "dan"}, {"nb", "nor"}, {"nn", "non"}, {"fi", "fin"},
    {"pl", "plk"}, {"cs", "csy"}, {"sk", "sky"}, {"hu", "hun"}, {"ro", "rom"},
    {"el", "ell"}, {"tr", "trk"}, {"ru", "rus"}, {"uk", "ukr"}, {"bg", "bgr"},
    {"hr", "hrv"}, {"sl", "slv"}, {"sr", "srl"}, {"ca", "cat"}, {"ja", "jpn"},
    {"zh_CN", "chs"}, {"zh_TW", "cht"}, {"zh", "chs"}, {"ko", "kor"}, {"ar", "ara"},
    {"he", "heb"},
};
// clang-format on

} // namespace

QString windowsLanguageAbbrev(const QLocale &locale) {
    const QString name = locale.name(); // e.g. "en_US"
    const QString lang = name.section(QLatin1Char('_'), 0, 0);
    for (const Abbrev &a : kAbbrevs)
        if (name == QLatin1String(a.name))
            return QString::fromLatin1(a.code);
    for (const Abbrev &a : kAbbrevs)
        if (lang == QLatin1String(a.name))
            return QString::fromLatin1(a.code);
    // Unknown: the ISO 639-2 style code Qt knows, cut to three letters.
    QString iso = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2);
    if (iso.isEmpty())
        iso = lang;
    return iso.left(3).toLower();
}

QString programLanguageOfAbbrev(const QString &abbrev) {
    const struct {
        const char *language;
        const char *program;
    } languages[] = {{"en", "eng"}, {"it", "ita"}, {"fr", "fra"}, {"de", "deu"}, {"es", "esp"}};
    for (const Abbrev &a : kAbbrevs) {
        if (abbrev != QLatin1String(a.code))
            continue;
        const QString language = QString::fromLatin1(a.name).section(QLatin1Char('_'), 0, 0);
        for (const auto &l : languages)
            if (language == QLatin1String(l.language))
                return QString::fromLatin1(l.program);
    }
    return QString();
}

QLocale systemLocale() {
    for (const char *var : {"QVX_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray v = qgetenv(var);
        if (!v.isEmpty()) {
            QString n =
                QString::fromLatin1(v).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
            if (n == QLatin1String("C") || n == QLatin1String("POSIX"))
                return QLocale(QLocale::English, QLocale::UnitedStates);
            return QLocale(n);
        }
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString systemLanguageCode() {
    return windowsLanguageAbbrev(systemLocale());
}

QString systemDecimalSeparator() {
    // LC_NUMERIC decides the separator when it is set on its own.
    const QByteArray numeric = qgetenv("LC_NUMERIC");
    if (qEnvironmentVariableIsEmpty("QVX_LOCALE") && qEnvironmentVariableIsEmpty("LC_ALL") &&
        !numeric.isEmpty())
        return QLocale(QString::fromLatin1(numeric).section(QLatin1Char('.'), 0, 0)).decimalPoint();
    return systemLocale().decimalPoint();
}

bool parseLocaleNumber(const QString &text, const QString &separator, double *out) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QString norm;
    norm.reserve(t.size());
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        norm += t[0];
        i = 1;
    }
    bool digits = false, mark = false;
    while (i < t.size()) {
        if (t[i].isDigit() && t[i].unicode() < 128) {
            norm += t[i];
            digits = true;
            ++i;
        } else if (!mark && !separator.isEmpty() && QStringView(t).mid(i).startsWith(separator)) {
            norm += QLatin1Char('.');
            mark = true;
            i += separator.size();
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    bool ok = false;
    const double v = norm.toDouble(&ok);
    if (!ok)
        return false;
    *out = v;
    return true;
}

double roundHalfEven(double v) {
    return std::nearbyint(v);
}

namespace {
template <typename T>
bool toInt(const QString &text, const QString &separator, T *out, double lo, double hi) {
    double v = 0;
    if (!parseLocaleNumber(text, separator, &v))
        return false;
    const double r = roundHalfEven(v);
    if (r < lo || r > hi)
        return false;
    *out = static_cast<T>(r);
    return true;
}
} // namespace

bool toInt16(const QString &text, const QString &separator, qint16 *out) {
    return toInt(text, separator, out, -32768.0, 32767.0);
}

bool toInt32(const QString &text, const QString &separator, qint32 *out) {
    return toInt(text, separator, out, -2147483648.0, 2147483647.0);
}

} // namespace qvx::platform
