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

// Makes config.ini readable by its owner only.
void RestrictToOwner(const QString &path);

} // namespace qvx
