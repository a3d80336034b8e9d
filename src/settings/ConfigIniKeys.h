// The program's config.ini: its 23 keys bound to the settings they feed (link,
// language, start-up options, last rows of the channel lists, remote server
// sign-in), read and written through app/ConfigIni.
#pragma once

#include "app/ConfigIni.h"

namespace qvx {

inline constexpr int kConfigKeyCount = 23;

// The 23 keys in the order they are written and read.
std::vector<ConfigKey> ConfigIniKeys();

// Writes every key with its default (used when the file is missing). The
// rows of the channel lists default to those of the pre-selected satellite
// and region in the lists at TransponderIniPath and TerrestrialIniPath.
void WriteDefaultConfig(const QString &path);
// Reads every key in order with its default and clamp into the settings.
void ReadConfig(const QString &path);
// Writes every key from the current settings (at exit).
void WriteConfig(const QString &path);

} // namespace qvx
