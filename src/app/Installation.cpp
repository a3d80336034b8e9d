#include "app/Installation.h"

#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <optional>

namespace qvx {

namespace {
std::optional<InstallationSettings> &current() {
    static std::optional<InstallationSettings> s;
    return s;
}
} // namespace

QString installationIniPath() {
    const QString own = qEnvironmentVariable("QVX_INSTALLATION_INI");
    if (!own.trimmed().isEmpty())
        return own.trimmed();
    return platform::shippedDataFolder() + QStringLiteral("/installation.ini");
}

InstallationSettings loadInstallationSettings(const QString &path) {
    platform::IniFile ini;
    ini.load(path);
    const QString s = QStringLiteral("installation");
    InstallationSettings out;
    out.WebAddress = ini.value(s, QStringLiteral("WebAddress"));
    out.RemoteHost = ini.value(s, QStringLiteral("RemoteHost"));
    out.RemoteUser = ini.value(s, QStringLiteral("RemoteUser"));
    out.RemotePassword = ini.value(s, QStringLiteral("RemotePassword"));
    out.MakerIdentity1 = ini.value(s, QStringLiteral("MakerIdentity1"));
    out.MakerIdentity2 = ini.value(s, QStringLiteral("MakerIdentity2"));
    out.SupportEmail = ini.value(s, QStringLiteral("SupportEmail"));
    return out;
}

const InstallationSettings &Installation() {
    if (!current())
        current() = loadInstallationSettings(installationIniPath());
    return *current();
}

void setInstallation(const InstallationSettings &s) { current() = s; }

} // namespace qvx
