#include "app/Installation.h"

#include "app/FileAccess.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <optional>

namespace qvx {

namespace {
constexpr qint64 kMaxInstallationBytes = 1 << 20;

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
    QByteArray bytes;
    platform::FileFault fault;
    // A few lines of settings: the bound keeps a link to a device from
    // being read without end.
    if (platform::ReadWholeFile(path, kMaxInstallationBytes, &bytes, &fault))
        ini.setBytes(bytes);
    else if (fault.kind != platform::FileFault::Missing)
        ReportSkippedFile(path, fault);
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

void setInstallation(const InstallationSettings &s) {
    current() = s;
}

} // namespace qvx
