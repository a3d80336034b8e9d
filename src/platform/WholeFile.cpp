#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvx::platform {

namespace {

int g_writeFault = 0;

QString describe(FileFault::Kind kind, int code, qint64 limit) {
    switch (kind) {
    case FileFault::None:
        return QString();
    case FileFault::Missing:
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    case FileFault::NotRegular:
        return QStringLiteral("Not a regular file");
    case FileFault::NotOwned:
        return QStringLiteral("Not a file of this user");
    case FileFault::TooLarge:
        return QStringLiteral("Larger than %1 bytes").arg(limit);
    case FileFault::System:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(FileFault *fault, FileFault::Kind kind, int code = 0, qint64 limit = 0) {
    if (fault) {
        fault->kind = kind;
        fault->code = code;
        fault->limit = limit;
    }
    return false;
}

} // namespace

QString FileFault::text() const {
    return describe(kind, code, limit);
}

bool ReadWholeFile(const QString &path, qint64 maxBytes, QByteArray *out, FileFault *fault) {
    out->clear();
    if (fault)
        *fault = FileFault();
    const QByteArray native = QFile::encodeName(path);
    // A device or a pipe is never opened: opening one may block or disturb it.
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return fail(fault, errno == ENOENT ? FileFault::Missing : FileFault::System, errno);
    if (!S_ISREG(st.st_mode))
        return fail(fault, FileFault::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : 0);
    if (st.st_size > maxBytes)
        return fail(fault, FileFault::TooLarge, 0, maxBytes);
    // O_NONBLOCK: should the path have become a pipe meanwhile, the open
    // returns at once and the check below refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(fault, errno == ENOENT ? FileFault::Missing : FileFault::System, errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(fault, FileFault::NotRegular);
    }
    // The file may grow while it is read: one byte more than the bound shows it.
    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1));
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) {
                ::close(fd);
                return fail(fault, FileFault::TooLarge, 0, maxBytes);
            }
            bytes.resize(qsizetype(std::min<qint64>(got * 2 + 4096, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return fail(fault, FileFault::System, code);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes)
        return fail(fault, FileFault::TooLarge, 0, maxBytes);
    bytes.truncate(qsizetype(got));
    *out = bytes;
    return true;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, FileFault *fault) {
    if (fault)
        *fault = FileFault();
    QByteArray dest = QFile::encodeName(path);
    bool exists = false;
    mode_t mode = 0666;
    struct stat st;
    if (::lstat(dest.constData(), &st) == 0) {
        exists = true;
        if (S_ISLNK(st.st_mode)) {
            // Through a link: the file it leads to is replaced, beside itself.
            if (::stat(dest.constData(), &st) != 0)
                return fail(fault, FileFault::NotRegular, errno);
            const QString target = QFileInfo(path).canonicalFilePath();
            if (target.isEmpty())
                return fail(fault, FileFault::NotRegular);
            dest = QFile::encodeName(target);
        }
        if (!S_ISREG(st.st_mode))
            return fail(fault, FileFault::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : 0);
        if (st.st_uid != ::geteuid())
            return fail(fault, FileFault::NotOwned);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(fault, FileFault::System, errno);
    }
    if (g_writeFault != 0)
        return fail(fault, FileFault::System, g_writeFault);

    const int slash = dest.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : dest.left(slash);
    const QByteArray name = slash < 0 ? dest : dest.mid(slash + 1);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder + "/." + name + ".new-" + QByteArray::number(::getpid()) + "-" +
               QByteArray::number(attempt);
        // The usual permissions (0666 less the umask) for a new file.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(fault, FileFault::System, errno);
    }
    if (fd < 0)
        return fail(fault, FileFault::System, EEXIST);
    auto abandon = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        return fail(fault, FileFault::System, code);
    };
    if (exists && ::fchmod(fd, mode) != 0)
        return abandon(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(fd) != 0)
        return abandon(errno);
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0)
        return abandon(errno);
    if (::rename(temp.constData(), dest.constData()) != 0)
        return abandon(errno);
    return true;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error) {
    FileFault fault;
    const bool ok = WriteWholeFile(path, bytes, &fault);
    if (!ok && error)
        *error = fault.text();
    return ok;
}

void SetWriteFaultForTests(int code) {
    g_writeFault = code;
}

} // namespace qvx::platform
