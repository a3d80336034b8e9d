// Shared by the fuzz targets: the Qt application object the core code needs,
// a scratch file for the readers that take a path, and the way a target
// reports a broken rule (abort, so that libFuzzer keeps the input).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qvx::fuzz {

inline void startQt(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
}

// A file of this process under the temporary folder, rewritten per input.
inline QString scratchFile(const QByteArray &bytes, const char *name) {
    static const QString dir =
        QDir::tempPath() + QStringLiteral("/qvx-fuzz-") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes);
    f.close();
    return path;
}

[[noreturn]] inline void broken(const char *rule) {
    std::fprintf(stderr, "fuzz rule broken: %s\n", rule);
    std::abort();
}

inline QByteArray bytesOf(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace qvx::fuzz
