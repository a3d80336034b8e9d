// Settings of the installation rather than of the user: the edition's web
// address, the remote server's defaults, the maker's identity texts that a
// box must report, and the support address. They come from installation.ini
// beside the executable (QVX_INSTALLATION_INI names another file).
#pragma once

#include <QString>

namespace qvx {

struct InstallationSettings {
    QString WebAddress;
    QString RemoteHost;
    QString RemoteUser;
    QString RemotePassword;
    QString MakerIdentity1;
    QString MakerIdentity2;
    QString SupportEmail;
};

QString installationIniPath();

// Reads installation.ini; keys that are missing stay empty.
InstallationSettings loadInstallationSettings(const QString &path);

// The settings of this run, read on first use.
const InstallationSettings &Installation();
void setInstallation(const InstallationSettings &s);

} // namespace qvx
