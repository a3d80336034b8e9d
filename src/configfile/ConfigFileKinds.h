// The twelve configuration file kinds (s2t ... a2e) and the file dialog
// settings that go with them.
#pragma once

#include <QDateTime>
#include <QString>

namespace qvx::configfile {

// 's', 't' or 'a' for an input kind, 0 for a kind outside the list.
char inputLetter(const QString &inputKind);
// 't', 'c', 's' or 'e' for an output kind, 0 for a kind outside the list.
char outputLetter(const QString &outputKind);
// "s2t" ... "a2e", empty when either kind is outside the lists.
QString fileKind(const QString &inputKind, const QString &outputKind);
bool isSatelliteInput(const QString &inputKind);
bool isTerrestrialInput(const QString &inputKind);

// The dialog filter of one kind, "Text File (*.s2t)", and of all twelve.
QString kindFilter(const QString &kind);
QString allKindsFilter();

// The current date and time in the locale's short date and long time,
// with "/", "." and ":" removed and blanks made "_".
QString fileNameStamp(const QDateTime &when = QDateTime::currentDateTime());

// The proposed name of a saved configuration: brand, suffix, "_Hotel",
// "_Config_", the stamp and ".kind" when the kind is known.
QString defaultConfigName(const QString &suffix, bool hotel, const QString &kind,
                          const QDateTime &when = QDateTime::currentDateTime());
// The proposed name of a report: brand, "_Report_", the stamp, ".txt".
QString defaultReportName(const QDateTime &when = QDateTime::currentDateTime());

// The folder where the file dialogs open.
QString saveFolder();

} // namespace qvx::configfile
