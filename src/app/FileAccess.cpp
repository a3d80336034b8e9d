#include "app/FileAccess.h"

#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace qvx {

namespace {

constexpr int kMaxValue = 8191;

// Parsed INI files, reused while the file on disk is unchanged, so that a
// dialog reading thousands of keys parses its list once.
struct CachedIni {
    QDateTime modified;
    qint64 size = -1;
    platform::IniFile ini;
};
QHash<QString, CachedIni> &cache() {
    static QHash<QString, CachedIni> c;
    return c;
}

void showReadError(const QString &file, const QString &section, int code, const QString &description) {
    platform::messageBox(platform::MsgIcon::Error,
                         QStringLiteral("Sezione [") + section + QStringLiteral("] nel File ") + file +
                             QStringLiteral("\r\nnon esistente o di Formato non Valido.\r\n\r\nCodice di errore = ") +
                             QString::number(code) + QStringLiteral("\r\n") + description,
                         QStringLiteral(" Errore di Lettura in GetIniString"));
}

void showWriteError(int code, const QString &description) {
    platform::messageBox(platform::MsgIcon::Error,
                         QStringLiteral("Il Programma ha trovato una condizione inattesa.\r\n\r\nCodice di errore = ") +
                             QString::number(code) + QStringLiteral("\r\n") + description,
                         QStringLiteral(" Errore di scrittura in SaveIniString"));
}

// Loads (or reuses) a file. Returns nullptr when it cannot be read; `missing`
// tells a file that does not exist.
const platform::IniFile *loadCached(const QString &file, bool *missing, QString *error) {
    *missing = false;
    const QFileInfo fi(file);
    if (!fi.exists()) {
        cache().remove(file);
        *missing = true;
        return nullptr;
    }
    auto it = cache().find(file);
    if (it != cache().end() && it->modified == fi.lastModified() && it->size == fi.size())
        return &it->ini;
    CachedIni c;
    if (fi.isDir()) {
        *error = QStringLiteral("Il percorso indicato è una cartella.");
        return nullptr;
    }
    if (c.ini.load(file, error) != platform::IniLoad::Ok)
        return nullptr;
    c.modified = fi.lastModified();
    c.size = fi.size();
    return &cache().insert(file, c)->ini;
}

} // namespace

QString GetIniString(const QString &file, const QString &section, const QString &key, const QString &def) {
    bool missing = false;
    QString error;
    const platform::IniFile *ini = loadCached(file, &missing, &error);
    if (missing)
        return def.left(kMaxValue);
    if (!ini) {
        // Run-time error 75: path/file access error.
        showReadError(file, section, 75, error);
        return QString();
    }
    return ini->value(section, key, def).left(kMaxValue);
}

QStringList GetIniKeys(const QString &file, const QString &section) {
    bool missing = false;
    QString error;
    const platform::IniFile *ini = loadCached(file, &missing, &error);
    if (missing)
        return {};
    if (!ini) {
        showReadError(file, section, 75, error);
        return {};
    }
    return ini->keys(section);
}

bool SaveIniString(const QString &file, const QString &section, const QString &key, const QString &value) {
    // A line break would end the line early and let the rest of the value
    // become a key or a section of its own: such a value is not written.
    const auto lineBreak = [](const QString &t) {
        return t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n'));
    };
    if (lineBreak(value) || lineBreak(section) || lineBreak(key)) {
        platform::messageBox(
            platform::MsgIcon::Error,
            Txt(msgtext::ValueWithLineBreak).arg(section.simplified(), key.simplified(), file),
            QStringLiteral(" Errore di scrittura in SaveIniString"));
        return false;
    }
    platform::IniFile ini;
    QString error;
    bool missing = false;
    if (const platform::IniFile *current = loadCached(file, &missing, &error))
        ini = *current;
    else if (!missing) {
        // Never overwrite a file we could not read: its other keys would be lost.
        showWriteError(1001, QStringLiteral("Errore definito dall'applicazione o dall'oggetto"));
        return false;
    }
    ini.setValue(section, key, value);
    if (!ini.save(file, &error)) {
        showWriteError(1001, QStringLiteral("Errore definito dall'applicazione o dall'oggetto"));
        return false;
    }
    const QFileInfo fi(file);
    CachedIni c;
    c.ini = ini;
    c.modified = fi.lastModified();
    c.size = fi.size();
    cache().insert(file, c);
    return true;
}

bool FileExists(const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

bool DirExists(const QString &path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

QString GetCommonDataFolder() {
    QString p = platform::commonDataFolder().trimmed();
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

void ForgetIniCache() { cache().clear(); }

} // namespace qvx
