#include "app/FileAccess.h"

#include "app/ConfigIni.h"
#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstring>

namespace qvx {

namespace {

constexpr int kMaxValue = 8191;

qint64 readBound(const QString &file) {
    return !App().ConfigIniPath.isEmpty() && file == App().ConfigIniPath ? kMaxConfigIniBytes
                                                                         : platform::kIniMaxBytes;
}

// Parsed INI files, reused while the file on disk is unchanged, so that a
// dialog reading thousands of keys parses its list once. A file that could
// not be read is remembered too: its box is shown once, not once per key.
struct CachedIni {
    QDateTime modified;
    qint64 size = -1;
    platform::IniFile ini;
    bool failed = false;
    QString error;
};
QHash<QString, CachedIni> &cache() {
    static QHash<QString, CachedIni> c;
    return c;
}

void showReadError(const QString &file, const QString &section, int code, const QString &description) {
    platform::messageBox(
        platform::MsgIcon::Error,
        QStringLiteral("Sezione [") + section + QStringLiteral("] nel File ") + file +
            QStringLiteral("\r\nnon esistente o di Formato non Valido.\r\n\r\nCodice di errore = ") +
            QString::number(code) + QStringLiteral("\r\n") + description,
        QStringLiteral(" Errore di Lettura in GetIniString"));
}

void showWriteError(int code, const QString &description) {
    platform::messageBox(
        platform::MsgIcon::Error,
        QStringLiteral("Il Programma ha trovato una condizione inattesa.\r\n\r\nCodice di errore = ") +
            QString::number(code) + QStringLiteral("\r\n") + description,
        QStringLiteral(" Errore di scrittura in SaveIniString"));
}

// Loads (or reuses) a file. Returns nullptr when it cannot be read; `missing`
// tells a file that does not exist, `known` a failure already reported for
// the file as it is.
const platform::IniFile *loadCached(const QString &file, bool *missing, QString *error,
                                    bool *known = nullptr) {
    *missing = false;
    if (known)
        *known = false;
    const QFileInfo fi(file);
    if (!fi.exists()) {
        cache().remove(file);
        *missing = true;
        return nullptr;
    }
    auto it = cache().find(file);
    if (it != cache().end() && it->modified == fi.lastModified() && it->size == fi.size()) {
        if (!it->failed)
            return &it->ini;
        *error = it->error;
        if (known)
            *known = true;
        return nullptr;
    }
    CachedIni c;
    c.modified = fi.lastModified();
    c.size = fi.size();
    if (fi.isDir()) {
        c.failed = true;
        c.error = QStringLiteral("Il percorso indicato è una cartella.");
    } else {
        const platform::IniLoad loaded = c.ini.load(file, &c.error, readBound(file));
        if (loaded == platform::IniLoad::Missing) {
            cache().remove(file);
            *missing = true;
            return nullptr;
        }
        c.failed = loaded != platform::IniLoad::Ok;
    }
    it = cache().insert(file, c);
    if (!it->failed)
        return &it->ini;
    *error = it->error;
    return nullptr;
}

} // namespace

QString GetIniString(const QString &file, const QString &section, const QString &key, const QString &def) {
    bool missing = false, known = false;
    QString error;
    const platform::IniFile *ini = loadCached(file, &missing, &error, &known);
    if (missing)
        return def.left(kMaxValue);
    if (!ini) {
        // Run-time error 75: path/file access error.
        if (!known)
            showReadError(file, section, 75, error);
        return QString();
    }
    return ini->value(section, key, def).left(kMaxValue);
}

QStringList GetIniKeys(const QString &file, const QString &section) {
    bool missing = false, known = false;
    QString error;
    const platform::IniFile *ini = loadCached(file, &missing, &error, &known);
    if (missing)
        return {};
    if (!ini) {
        if (!known)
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

bool SaveIniValues(const QString &file, const QList<IniValue> &values, platform::FileFault *fault) {
    platform::IniFile ini;
    platform::FileFault why;
    const platform::IniLoad loaded = [&] {
        // The copy read at start-up serves while the file is unchanged.
        const QFileInfo fi(file);
        const auto it = cache().constFind(file);
        if (it != cache().cend() && !it->failed && fi.isFile() && it->modified == fi.lastModified() &&
            it->size == fi.size()) {
            ini = it->ini;
            return platform::IniLoad::Ok;
        }
        QByteArray bytes;
        if (platform::ReadWholeFile(file, readBound(file), &bytes, &why)) {
            ini.setBytes(bytes);
            return platform::IniLoad::Ok;
        }
        return why.kind == platform::FileFault::Missing ? platform::IniLoad::Missing
                                                        : platform::IniLoad::Unreadable;
    }();
    // Never overwrite a file that could not be read: its other keys would be lost.
    if (loaded == platform::IniLoad::Unreadable) {
        if (fault)
            *fault = why;
        return false;
    }
    QList<platform::IniFile::Assignment> assignments;
    assignments.reserve(values.size());
    for (const IniValue &v : values)
        assignments.append({v.section, v.key, v.value});
    ini.setValues(assignments);
    if (!ini.save(file, fault ? fault : &why))
        return false;
    cache().remove(file);
    return true;
}

QString FileFaultText(const platform::FileFault &fault) {
    using platform::FileFault;
    switch (fault.kind) {
    case FileFault::NotRegular:
        return Txt(msgtext::NotRegularFile);
    case FileFault::TooLarge:
        return Txt(msgtext::FileLargerThan).arg((fault.limit + 1023) / 1024);
    case FileFault::NotOwned:
        return Txt(msgtext::OtherUsersFile);
    case FileFault::System: {
        const QString system = QString::fromLocal8Bit(std::strerror(fault.code));
        int own = 0;
        switch (fault.code) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            own = msgtext::DiskFull;
            break;
        case EACCES:
        case EPERM:
            own = msgtext::NoRights;
            break;
        case EROFS:
            own = msgtext::DiskReadOnly;
            break;
        default:
            return system;
        }
        return Txt(own) + QStringLiteral(" (") + system + QLatin1Char(')');
    }
    default:
        return fault.text();
    }
}

void ReportSkippedFile(const QString &path, const platform::FileFault &fault) {
    static QSet<QString> told;
    if (told.contains(path))
        return;
    told.insert(path);
    platform::messageBox(platform::MsgIcon::Warning,
                         Txt(msgtext::FileSkipped).arg(path, FileFaultText(fault)), App().AppTitle);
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

void ForgetIniCache() {
    cache().clear();
}

} // namespace qvx
