#include "app/ConfigIni.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/PasswordVault.h"
#include "app/TextTable.h"
#include "platform/Desktop.h"
#include "platform/Locale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvx {

namespace {

using Kind = ConfigKey::Kind;
using Key = ConfigKey;

QString num(int v) {
    return QString::number(v);
}

// A sealed password read from config.ini that could not be opened, and the
// (empty) password the run started with in its place.
QString g_sealedAway;
QString g_passwordAsRead;

bool isLanguage(const QString &v) {
    return std::any_of(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                       [&](const char *c) { return v == QLatin1String(c); });
}

// The password as it goes into the file: always sealed. When sealing fails
// the key is not written at all, so the file keeps what it had rather than a
// clear password.
bool protectedPassword(const QString &clear, QString *out) {
    PasswordVault vault(PasswordVault::defaultKeyFile());
    QString error;
    *out = vault.protect(clear, &error);
    if (!clear.isEmpty() && out->isEmpty()) {
        platform::messageBox(platform::MsgIcon::Warning,
                             Txt(msgtext::PasswordNotSealed).arg(error) + QStringLiteral("\r\n") +
                                 Txt(msgtext::PasswordKeptInIni),
                             App().AppTitle);
        return false;
    }
    return true;
}

QString currentText(const Key &k) {
    switch (k.kind) {
    case Kind::Int16:
        return num(*k.int16);
    case Kind::Int32:
        return num(*k.int32);
    default:
        return *k.text;
    }
}

} // namespace

bool SavedPasswordSealedAway() {
    return !g_sealedAway.isEmpty();
}

namespace {

QString ownerOf(const QString &path) {
    const QFileInfo fi(path);
    return fi.exists() ? fi.owner() : QString();
}

QString currentUserName() {
    if (const passwd *pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

ConfigAccess CheckConfigAccess(const QString &configFolder, const QString &iniPath) {
    ConfigAccess a;
    const uid_t me = ::geteuid();
    auto refuse = [&a](const QString &path, const platform::FileFault &fault, bool readable,
                       ConfigAccess::Advice advice) {
        a.readable = readable;
        a.writable = false;
        a.path = path;
        a.reason = FileFaultText(fault);
        a.owner = ownerOf(path);
        a.advice = advice;
        a.pathIsFolder = QFileInfo(path).isDir();
    };
    auto systemFault = [](int code) {
        platform::FileFault f;
        f.kind = platform::FileFault::System;
        f.code = code;
        return f;
    };
    auto notRegular = [] {
        platform::FileFault f;
        f.kind = platform::FileFault::NotRegular;
        return f;
    };
    // Rights the user lacks: on a file or folder of another user the folder
    // is given back; on one of the user's own the rights are.
    auto rightsAdvice = [me](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == me
                   ? ConfigAccess::RightsBack
                   : ConfigAccess::GiveBack;
    };
    QString folder = configFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!QFileInfo(folder).isDir()) {
        // Start-up could not create it: find the first folder on the way that
        // refuses, so the message names the one to repair.
        QString existing = folder;
        while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
            existing = QFileInfo(existing).path();
        if (!QFileInfo(existing).isDir())
            refuse(existing, systemFault(ENOTDIR), true, ConfigAccess::MoveAside);
        else if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
            refuse(existing, systemFault(errno), true, ConfigAccess::CreateFolder);
        else
            refuse(folder, systemFault(ENOENT), true, ConfigAccess::CreateFolder);
        return a;
    }
    QString writeFolder = folder;
    const QByteArray nativeIni = QFile::encodeName(iniPath);
    struct stat link;
    if (::lstat(nativeIni.constData(), &link) == 0) {
        struct stat st;
        if (::stat(nativeIni.constData(), &st) != 0) {
            // A link that leads nowhere: nothing to read, and nothing the
            // program may write through.
            refuse(iniPath, notRegular(), true, ConfigAccess::MoveAside);
            return a;
        }
        if (!S_ISREG(st.st_mode)) {
            refuse(iniPath, S_ISDIR(st.st_mode) ? systemFault(EISDIR) : notRegular(), false,
                   ConfigAccess::MoveAside);
            return a;
        }
        if (st.st_size > kMaxConfigIniBytes) {
            platform::FileFault large;
            large.kind = platform::FileFault::TooLarge;
            large.limit = kMaxConfigIniBytes;
            refuse(iniPath, large, false, ConfigAccess::MoveAside);
            return a;
        }
        // Never blocks: should the path turn into a pipe meanwhile, the open
        // returns at once.
        const int fd = ::open(nativeIni.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            refuse(iniPath, systemFault(errno), false, rightsAdvice(iniPath));
            return a;
        }
        ::close(fd);
        if (::access(nativeIni.constData(), W_OK) != 0) {
            refuse(iniPath, systemFault(errno), true, rightsAdvice(iniPath));
            return a;
        }
        if (st.st_uid != me) {
            platform::FileFault other;
            other.kind = platform::FileFault::NotOwned;
            refuse(iniPath, other, true, ConfigAccess::GiveBack);
            return a;
        }
        // Through a link, the file is replaced beside its target.
        if (S_ISLNK(link.st_mode))
            writeFolder = QFileInfo(QFileInfo(iniPath).canonicalFilePath()).path();
    }
    // config.ini is replaced whole through a new file in its folder.
    if (::access(QFile::encodeName(writeFolder).constData(), W_OK | X_OK) != 0)
        refuse(writeFolder, systemFault(errno), true, rightsAdvice(writeFolder));
    return a;
}

QString ConfigAccessMessage(const ConfigAccess &a, const QString &dataFolder) {
    QString folder = dataFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString user = currentUserName();
    const QString who = user.isEmpty() ? QStringLiteral("$USER") : user;
    QString text =
        Txt(a.readable ? msgtext::SettingsNotSaved : msgtext::SettingsNotRead).arg(App().AppTitle) +
        QStringLiteral("\r\n") + a.path + QStringLiteral("\r\n") + a.reason + QLatin1Char('.');
    text += QStringLiteral("\r\n\r\n") + Txt(a.readable ? msgtext::ChangesUntilEnd : msgtext::DefaultsNoSave);
    if (!a.owner.isEmpty() && a.owner != user && a.advice == ConfigAccess::GiveBack)
        text += QStringLiteral("\r\n\r\n") + Txt(msgtext::BelongsTo).arg(a.owner, user);
    else
        text += QStringLiteral("\r\n");
    // The commands stay as the shell takes them, in every language.
    const QString quoted = QLatin1Char('"') + a.path + QLatin1Char('"');
    switch (a.advice) {
    case ConfigAccess::GiveBack:
        text += QStringLiteral("\r\n") + Txt(msgtext::GiveFolderBack) +
                QStringLiteral("\r\nsudo chown -R %1: \"%2\"").arg(who, folder);
        break;
    case ConfigAccess::RightsBack:
        text += QStringLiteral("\r\n") + Txt(msgtext::GiveRightsBack) + QStringLiteral("\r\nchmod ") +
                (a.pathIsFolder ? QStringLiteral("u+rwx ") : QStringLiteral("u+rw ")) + quoted;
        break;
    case ConfigAccess::MoveAside:
        text += QStringLiteral("\r\n") + Txt(msgtext::MoveItAside) + QStringLiteral("\r\nmv ") + quoted +
                QStringLiteral(" \"") + a.path + QStringLiteral(".old\"");
        break;
    case ConfigAccess::CreateFolder: {
        const QString config = folder + QStringLiteral("/config");
        text +=
            QStringLiteral("\r\n") + Txt(msgtext::CreateFolder) +
            QStringLiteral("\r\nsudo mkdir -p \"%1\" && sudo chown -R %2: \"%3\"").arg(config, who, folder);
        break;
    }
    }
    return text;
}

void RestrictToOwner(const QString &path) {
    // Only a regular file of the user's own (also through a link).
    const QFileInfo fi(path);
    if (fi.exists() && fi.isFile() && fi.ownerId() == ::geteuid())
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

// Writes the keys in one write; a failure is told once, with its cause.
void writeKeys(const QString &path, const QList<IniValue> &values) {
    platform::FileFault fault;
    if (SaveIniValues(path, values, &fault)) {
        RestrictToOwner(path);
        return;
    }
    platform::messageBox(platform::MsgIcon::Warning,
                         Txt(msgtext::SettingsNotSaved).arg(App().AppTitle) + QStringLiteral("\r\n") + path +
                             QStringLiteral("\r\n") + FileFaultText(fault) + QLatin1Char('.'),
                         App().AppTitle);
}

IniValue iniValue(const Key &k, const QString &value) {
    return {QLatin1String(k.section), QLatin1String(k.key), value};
}

} // namespace

void WriteDefaultConfig(const QString &path, const std::vector<ConfigKey> &keys) {
    QList<IniValue> values;
    for (const Key &k : keys) {
        QString value = k.def();
        if (k.kind == Kind::Password && !protectedPassword(value, &value))
            continue;
        values.append(iniValue(k, value));
    }
    writeKeys(path, values);
}

void ReadConfig(const QString &path, const std::vector<ConfigKey> &keys) {
    for (const Key &k : keys) {
        const QString value = GetIniString(path, QLatin1String(k.section), QLatin1String(k.key), k.def());
        switch (k.kind) {
        case Kind::Int16: {
            qint16 v = 0;
            if (platform::toInt16(value, App().DecimalSeparator, &v))
                *k.int16 = v;
            if (k.lo < k.hi)
                *k.int16 = qint16(std::clamp<int>(*k.int16, k.lo, k.hi));
            break;
        }
        case Kind::Int32: {
            qint32 v = 0;
            if (platform::toInt32(value, App().DecimalSeparator, &v))
                *k.int32 = v;
            break;
        }
        case Kind::Language: {
            // A system code of any territory of the five languages (as a fresh
            // file holds it) starts the program in that language.
            const QString language = platform::programLanguageOfAbbrev(value);
            *k.text = isLanguage(value) ? value : !language.isEmpty() ? language : QStringLiteral("eng");
            break;
        }
        case Kind::Text:
            *k.text = value;
            break;
        case Kind::Password: {
            bool opened = true;
            *k.text = PasswordVault(PasswordVault::defaultKeyFile()).unprotect(value, &opened);
            g_sealedAway = opened ? QString() : value;
            g_passwordAsRead = *k.text;
            break;
        }
        }
    }
}

void WriteConfig(const QString &path, const std::vector<ConfigKey> &keys) {
    QList<IniValue> values;
    for (const Key &k : keys) {
        QString value = currentText(k);
        // A password sealed with a key this run cannot read stays as it is
        // until the user gives a new one: the key may come back.
        if (k.kind == Kind::Password && !g_sealedAway.isEmpty() && value == g_passwordAsRead)
            value = g_sealedAway;
        else if (k.kind == Kind::Password && !protectedPassword(value, &value))
            continue;
        // A line break would end the line early and let the rest of the
        // value become a key or a section of its own.
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
            platform::messageBox(
                platform::MsgIcon::Error,
                Txt(msgtext::ValueWithLineBreak).arg(QLatin1String(k.section), QLatin1String(k.key), path),
                QStringLiteral(" Errore di scrittura in SaveIniString"));
            continue;
        }
        values.append(iniValue(k, value));
    }
    writeKeys(path, values);
}

} // namespace qvx
