// Where the program keeps its files on this system.
#pragma once

#include <QString>

namespace qvx::platform {

// The shared application-data folder, without a trailing "/": QVX_DATA_HOME
// when set, else the user's XDG data folder ($XDG_DATA_HOME or ~/.local/share).
QString commonDataFolder();

// The user's own settings folder for secrets that must not travel with the
// data folder: $XDG_CONFIG_HOME/vozevorizeve (or ~/.config/vozevorizeve).
QString userSecretsFolder();

// The folder the executable runs from.
QString executableFolder();

// The folder holding the files that ship with the program (installation.ini,
// the channel lists, the help documents), without a trailing "/". Installed,
// that is <prefix>/share/vozevorizeve beside <prefix>/bin; in the build tree
// the files lie beside the executable, so that folder serves when the
// installed one does not exist.
QString shippedDataFolder();

} // namespace qvx::platform
