#include "app/ConfigIni.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/PasswordVault.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "platform/Desktop.h"
#include "platform/Locale.h"
#include "tuning/ChannelListFile.h"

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
#include <unistd.h>

namespace qvx {

namespace {

enum class Kind { Int16, Int32, Text, Language, Password };

// One config.ini key: where it lives, its default and the setting it feeds.
struct Key {
    const char *section;
    const char *key;
    Kind kind;
    std::function<QString()> def;
    qint16 *int16 = nullptr;
    qint32 *int32 = nullptr;
    QString *text = nullptr;
    int lo = 0, hi = 0; // clamp when lo < hi
};

QString num(int v) { return QString::number(v); }

// A sealed password read from config.ini that could not be opened, and the
// (empty) password the run started with in its place.
QString g_sealedAway;
QString g_passwordAsRead;

// The 23 keys in the order they are written and read.
std::vector<Key> keyTable() {
    auto fixed = [](const char *v) { return [v] { return QString::fromLatin1(v); }; };
    std::vector<Key> k;
    k.push_back({"serial", "port", Kind::Int16, fixed("0"), &Comm.ComPort, nullptr, nullptr, 0, 16});
    k.push_back({"serial", "timer", Kind::Int16, fixed("5"), &Comm.TimerInterval, nullptr, nullptr, 5, 1000});
    k.push_back({"serial", "timeout", Kind::Int16, fixed("2000"), &Comm.ReplyTimeout, nullptr, nullptr, 1000, 30000});
    k.push_back({"config", "language", Kind::Language, [] { return LanguageCode; }, nullptr, nullptr, &LanguageCode});
    k.push_back({"config", "languageselect", Kind::Int16, fixed("1"), &ShowLanguageWizard});
    k.push_back({"config", "splash", Kind::Int16, fixed("1"), &ShowSplash});
    k.push_back({"config", "advanced", Kind::Int16, fixed("0"), &AdvancedMode});
    // The list rows default to those of Hot Bird 13.0° E and Europe's C21 in
    // the channel lists at hand, read once when a default is first needed.
    auto rows = std::make_shared<std::optional<ListRows>>();
    auto row = [rows](qint16 ListRows::*member) {
        return [rows, member] {
            if (!rows->has_value())
                *rows = FirstStartRows(TransponderIniPath, TerrestrialIniPath);
            return num((**rows).*member);
        };
    };
    const char *inputSections[2] = {"input a", "input b"};
    for (int i = 0; i < 2; ++i) {
        InputTuner &in = Device.Inputs[i];
        k.push_back({inputSections[i], "satellite", Kind::Int16, row(&ListRows::Satellite), &in.Sat.SatelliteRow});
        k.push_back({inputSections[i], "transponder", Kind::Int16, row(&ListRows::Transponder), &in.Sat.MuxRow});
        k.push_back({inputSections[i], "region", Kind::Int16, row(&ListRows::Region), &in.Dtt.RegionRow});
        k.push_back({inputSections[i], "channel", Kind::Int16, row(&ListRows::Channel), &in.Dtt.ChannelRow});
    }
    const char *outputSections[2] = {"terrestrial a", "terrestrial b"};
    for (int i = 0; i < 2; ++i) {
        k.push_back({outputSections[i], "region", Kind::Int16, row(&ListRows::Region),
                     &Device.Outputs[i].DvbT.RegionRow});
        k.push_back({outputSections[i], "channel", Kind::Int16, row(&ListRows::Channel),
                     &Device.Outputs[i].DvbT.ChannelRow});
    }
    k.push_back({"concentrator", "host", Kind::Text, [] { return Installation().RemoteHost; }, nullptr, nullptr,
                 &Remote.ServerHost});
    k.push_back({"concentrator", "port", Kind::Int32, fixed("1978"), nullptr, &Remote.ServerPort});
    k.push_back({"concentrator", "user", Kind::Text, [] { return Installation().RemoteUser; }, nullptr, nullptr,
                 &Remote.ServerUser});
    k.push_back({"concentrator", "password", Kind::Password, [] { return Installation().RemotePassword; }, nullptr,
                 nullptr, &Remote.ServerPassword});
    return k;
}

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
                             AppTitle);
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

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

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
    auto refuse = [&a](const QString &path, int error, bool readable) {
        a.readable = readable;
        a.writable = false;
        a.path = path;
        a.reason = systemReason(error);
        a.owner = ownerOf(path);
    };
    QString folder = configFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray nativeIni = QFile::encodeName(iniPath);
    if (!QFileInfo(folder).isDir()) {
        // Start-up could not create it: find the first folder on the way that
        // refuses, so the message names the one to repair.
        QString existing = folder;
        while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
            existing = QFileInfo(existing).path();
        if (QFileInfo(existing).isDir() &&
            ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
            refuse(existing, errno, true);
        else
            refuse(folder, QFileInfo::exists(folder) ? ENOTDIR : ENOENT, true);
        return a;
    }
    if (QFileInfo::exists(iniPath) || QFileInfo(iniPath).isSymLink()) {
        if (QFileInfo(iniPath).isDir()) {
            refuse(iniPath, EISDIR, false);
            return a;
        }
        const int fd = ::open(nativeIni.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            refuse(iniPath, errno, false);
            return a;
        }
        ::close(fd);
        if (::access(nativeIni.constData(), W_OK) != 0) {
            refuse(iniPath, errno, true);
            return a;
        }
    }
    // config.ini is replaced whole through a new file in its folder.
    if (::access(nativeFolder.constData(), W_OK | X_OK) != 0)
        refuse(folder, errno, true);
    return a;
}

QString ConfigAccessMessage(const ConfigAccess &a, const QString &dataFolder) {
    QString folder = dataFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString user = currentUserName();
    QString text = Txt(a.readable ? msgtext::SettingsNotSaved : msgtext::SettingsNotRead).arg(AppTitle) +
                   QStringLiteral("\r\n") + a.path + QStringLiteral("\r\n") + a.reason + QLatin1Char('.');
    text += QStringLiteral("\r\n\r\n") + Txt(a.readable ? msgtext::ChangesUntilEnd : msgtext::DefaultsNoSave);
    if (!a.owner.isEmpty() && a.owner != user)
        text += QStringLiteral("\r\n\r\n") + Txt(msgtext::BelongsTo).arg(a.owner, user);
    // The command stays as the shell takes it, in every language.
    text += QStringLiteral("\r\n") + Txt(msgtext::GiveFolderBack) +
            QStringLiteral("\r\nsudo chown -R %1: \"%2\"")
                .arg(user.isEmpty() ? QStringLiteral("$USER") : user, folder);
    return text;
}

void RestrictToOwner(const QString &path) {
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void WriteDefaultConfig(const QString &path) {
    for (const Key &k : keyTable()) {
        QString value = k.def();
        if (k.kind == Kind::Password && !protectedPassword(value, &value))
            continue;
        SaveIniString(path, QLatin1String(k.section), QLatin1String(k.key), value);
        RestrictToOwner(path);
    }
}

void ReadConfig(const QString &path) {
    for (const Key &k : keyTable()) {
        const QString value = GetIniString(path, QLatin1String(k.section), QLatin1String(k.key), k.def());
        switch (k.kind) {
        case Kind::Int16: {
            qint16 v = 0;
            if (platform::toInt16(value, DecimalSeparator, &v))
                *k.int16 = v;
            if (k.lo < k.hi)
                *k.int16 = qint16(std::clamp<int>(*k.int16, k.lo, k.hi));
            break;
        }
        case Kind::Int32: {
            qint32 v = 0;
            if (platform::toInt32(value, DecimalSeparator, &v))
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

void WriteConfig(const QString &path) {
    for (const Key &k : keyTable()) {
        QString value = currentText(k);
        // A password sealed with a key this run cannot read stays as it is
        // until the user gives a new one: the key may come back.
        if (k.kind == Kind::Password && !g_sealedAway.isEmpty() && value == g_passwordAsRead)
            value = g_sealedAway;
        else if (k.kind == Kind::Password && !protectedPassword(value, &value))
            continue;
        SaveIniString(path, QLatin1String(k.section), QLatin1String(k.key), value);
    }
    RestrictToOwner(path);
}

} // namespace qvx
