// config.ini: the user's settings between runs (link, language, start-up
// options, last rows of the channel lists, remote server sign-in).
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace qvx {

// The most config.ini may hold: its keys and whatever else the user keeps there.
inline constexpr qint64 kMaxConfigIniBytes = qint64(64) << 20;

// One config.ini key: where it lives, its default and the setting it feeds.
// The program's table of keys (settings/ConfigIniKeys.h) binds them to the
// records of the layers above; this file only reads and writes them.
struct ConfigKey {
    enum class Kind { Int16, Int32, Text, Language, Password };
    const char *section;
    const char *key;
    Kind kind;
    std::function<QString()> def;
    qint16 *int16 = nullptr;
    qint32 *int32 = nullptr;
    QString *text = nullptr;
    int lo = 0, hi = 0; // clamp when lo < hi
};

// Writes every key with its default (used when the file is missing).
void WriteDefaultConfig(const QString &path, const std::vector<ConfigKey> &keys);

// Reads every key in order with its default and clamp into the settings.
void ReadConfig(const QString &path, const std::vector<ConfigKey> &keys);

// Writes every key from the current settings (at exit). Each key is written
// even when an earlier one failed.
void WriteConfig(const QString &path, const std::vector<ConfigKey> &keys);

// Whether config.ini can be read and written in this run, checked once at
// start-up without writing anything and without opening anything but a
// regular file: config.ini must be a regular file (or a link to one) of at
// most kMaxConfigIniBytes, and only one of the user's own is written. When it cannot, `path` names the file
// or folder in the way and `reason` is the system's own word for it.
struct ConfigAccess {
    // What gives the user the settings back.
    enum Advice {
        GiveBack,     // the folder belongs to another user: chown it back
        RightsBack,   // the user's own file or folder lacks rights: chmod
        MoveAside,    // something else (a folder, a device, a pipe, a huge file) is in the way
        CreateFolder, // the settings folder does not exist and could not be made
    };
    bool readable = true;
    bool writable = true;
    QString path;
    QString reason;
    QString owner; // owner of `path`, when it exists
    Advice advice = GiveBack;
    bool pathIsFolder = false;
    bool ok() const { return readable && writable; }
};
ConfigAccess CheckConfigAccess(const QString &configFolder, const QString &iniPath);

// The one message of a run whose settings folder cannot be used: the path,
// the reason, what happens to the settings and how to give the folder back.
QString ConfigAccessMessage(const ConfigAccess &access, const QString &dataFolder);

// True when config.ini held a sealed remote password that could not be
// opened (its key is missing or another one): the sealed text is written back
// unchanged until a new password is set.
bool SavedPasswordSealedAway();

// Makes config.ini readable by its owner only.
void RestrictToOwner(const QString &path);

} // namespace qvx
