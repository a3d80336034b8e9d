// The system locale as the program sees it: a three-letter language code in
// the Windows style ("enu", "ita", "deu" ...) and the decimal separator, plus
// the one number conversion that every part of the program uses with that
// separator.
#pragma once

#include <QLocale>
#include <QString>

namespace qvx::platform {

// Lower-case three-letter abbreviation of a locale's language in the Windows
// style ("enu" for en_US, "eng" for en_GB, "ita", "fra", "deu", "esp" ...).
QString windowsLanguageAbbrev(const QLocale &locale);

// The program language ("eng", "ita", "fra", "deu", "esp") of a Windows-style
// abbreviation from any territory of those five languages ("frs" Swiss
// French gives "fra", "dea" Austrian German "deu"); empty for other codes.
QString programLanguageOfAbbrev(const QString &abbrev);

// The process's locale: QVX_LOCALE when set (tests), else LC_ALL, LC_MESSAGES or
// LANG as the C library would pick it.
QLocale systemLocale();
QString systemLanguageCode();
QString systemDecimalSeparator();

// Converts a number written with `separator` as its decimal mark (blanks
// around it allowed, a leading sign allowed, no grouping). Returns false when
// the text is not such a number.
bool parseLocaleNumber(const QString &text, const QString &separator, double *out);

// Rounds to the nearest whole number, halves to even.
double roundHalfEven(double v);

// The text as a 16-bit or 32-bit integer, halves to even; false when the text is
// not a number or the value does not fit.
bool toInt16(const QString &text, const QString &separator, qint16 *out);
bool toInt32(const QString &text, const QString &separator, qint32 *out);

} // namespace qvx::platform
