#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qvx::platform {

SingleInstance::SingleInstance(const QStringList &lockPaths) : m_candidates(lockPaths) {}

SingleInstance::~SingleInstance() {
    release();
}

QStringList SingleInstance::defaultLockPaths(const QString &dataFolder) {
    // One lock per data folder: two programs sharing one config.ini must not run
    // side by side, programs with their own folders may.
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    QStringList paths;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").trimmed();
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        paths << runtime + QStringLiteral("/vozevorizeve-") + tag + QStringLiteral(".lock");
    paths << folder + QStringLiteral("/vozevorizeve.lock");
    paths << QDir::tempPath() + QStringLiteral("/vozevorizeve-%1-").arg(::getuid()) + tag +
                 QStringLiteral(".lock");
    return paths;
}

bool SingleInstance::acquire() {
    release();
    for (const QString &path : m_candidates) {
        const QByteArray native = QFile::encodeName(path);
        bool writable = true;
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            // A lock file left by another user can still be locked for reading.
            writable = false;
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            m_path = path;
            if (writable) {
                // For a person looking at the file: which process holds it.
                const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
                if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
                    const ssize_t n = ::write(fd, pid.constData(), size_t(pid.size()));
            }
            return true;
        }
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_path = path;
            return false;
        }
        // The file system cannot lock (some network mounts): try the next place.
    }
    m_path.clear();
    return true;
}

void SingleInstance::release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace qvx::platform
