// INI key access with the program's own error boxes, and small file tests.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/WholeFile.h"

namespace qvx {

// One key of an INI file; a missing file, section or key gives `def`. A file
// that exists but cannot be read shows the read error box and gives an empty
// text. At most 8191 characters are returned.
QString GetIniString(const QString &file, const QString &section, const QString &key, const QString &def);

// The key names of a section in file order (empty when the file or section is
// missing).
QStringList GetIniKeys(const QString &file, const QString &section);

// Writes one key, keeping every other line of the file; the file is replaced
// whole or not at all. False after the write error box.
bool SaveIniString(const QString &file, const QString &section, const QString &key, const QString &value);

bool FileExists(const QString &path);
bool DirExists(const QString &path);

// The shared application-data folder without a trailing "/".
QString GetCommonDataFolder();

// One key of a write of several keys.
struct IniValue {
    QString section, key, value;
};

// Writes several keys of one file in a single write: every key or none. The
// file is left as it is when it exists but cannot be read. No box is shown:
// the caller tells the user, from `fault`.
bool SaveIniValues(const QString &file, const QList<IniValue> &values, platform::FileFault *fault);

// Why a file could not be read or written, in the current language (with
// the system's own words for a fault it reported).
QString FileFaultText(const platform::FileFault &fault);

// Tells the user once per run that a file the program goes on without could
// not be read (comports.ini, the installation settings).
void ReportSkippedFile(const QString &path, const platform::FileFault &fault);

// Forgets the parsed copies of INI files (after another program changed them).
void ForgetIniCache();

} // namespace qvx
