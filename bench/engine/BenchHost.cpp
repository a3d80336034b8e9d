#include "BenchHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qvx::bench {

QString cpuModel() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray &l : info.readAll().split('\n'))
        if (l.startsWith("model name"))
            return QString::fromLatin1(l.mid(l.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown");
}

QString defaultBoxPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../../tools/standin-box/qvx-standin-box"));
}

} // namespace qvx::bench
