#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qvx::platform {

namespace {
QString stripSlash(QString p) {
    p = p.trimmed();
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}
QString xdg(const char *var, const char *fallback) {
    const QString v = qEnvironmentVariable(var);
    if (!v.trimmed().isEmpty() && QDir::isAbsolutePath(v.trimmed()))
        return stripSlash(v);
    return stripSlash(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback));
}
} // namespace

QString commonDataFolder() {
    const QString own = qEnvironmentVariable("QVX_DATA_HOME");
    const QString folder = !own.trimmed().isEmpty() ? stripSlash(own) : xdg("XDG_DATA_HOME", ".local/share");
    // The program creates only its own folder below this one, so this one must
    // exist, as the system's shared data folder always does elsewhere.
    QDir().mkpath(folder);
    return folder;
}

QString userSecretsFolder() {
    return xdg("XDG_CONFIG_HOME", ".config") + QLatin1String("/vozevorizeve");
}

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString shippedDataFolder() {
    const QString exe = executableFolder();
    const QString installed = QDir::cleanPath(exe + QStringLiteral("/../share/vozevorizeve"));
    if (QFileInfo(installed).isDir())
        return installed;
    return exe;
}

} // namespace qvx::platform
