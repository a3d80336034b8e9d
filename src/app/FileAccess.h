// INI key access with the program's own error boxes, and small file tests.
#pragma once

#include <QString>
#include <QStringList>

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

// Forgets the parsed copies of INI files (after another program changed them).
void ForgetIniCache();

} // namespace qvx
