// config.ini: the user's settings between runs (link, language, start-up
// options, last rows of the channel lists, remote server sign-in).
#pragma once

#include <QString>

namespace qvx {

inline constexpr int kConfigKeyCount = 23;

// Writes every key with its default (used when the file is missing). The
// rows of the channel lists default to those of the pre-selected satellite
// and region in the lists at TransponderIniPath and TerrestrialIniPath.
void WriteDefaultConfig(const QString &path);

// Reads every key in order with its default and clamp into the settings.
void ReadConfig(const QString &path);

// Writes every key from the current settings (at exit). Each key is written
// even when an earlier one failed.
void WriteConfig(const QString &path);

// Whether config.ini can be read and written in this run, checked once at
// start-up without writing anything. When it cannot, `path` names the file or
// folder in the way and `reason` is the system's own word for it.
struct ConfigAccess {
    bool readable = true;
    bool writable = true;
    QString path;
    QString reason;
    QString owner; // owner of `path`, when it exists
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
